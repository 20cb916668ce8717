#pragma once
// The main window over a private emulated Mac (the sample machine), for driving the sheets
// as a person does: the model opens a sheet, the test finds it and types into it.

#include "../model/ModelTestSupport.h"
#include "model/AppModel.h"
#include "shell/ContentView.h"
#include "shell/Frames.h"
#include "shell/ModelSheets.h"

#include <QPushButton>
#include <QTest>
#include <QWidget>

using SheetSlot = ModelSheets::Kind;

class SheetWindow
{
public:
    SheetWindow()
    {
        window.resize(1340, 760);
        view = new ContentView(model, &window);
        window.show();
        model.reload();
    }

    Sheet* sheet(SheetSlot slot) const { return view->openSheet(slot); }

    template <typename Content> Content* content(SheetSlot slot) const
    {
        Sheet* open = sheet(slot);
        return open ? qobject_cast<Content*>(open->content()) : nullptr;
    }

    // A key typed while the sheet has the keyboard: to the focused control when there is one
    // inside it, else to the sheet.
    static void type(Sheet* sheet, Qt::Key key)
    {
        QWidget* target = sheet->focusWidget() ? sheet->focusWidget() : sheet;
        QTest::keyClick(target, key);
    }

    // The sheet's height once its content's new size has reached it.
    int height(SheetSlot slot) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return sheet(slot)->height();
    }

    // Typed character by character, any script: each key carries its text.
    static void typeText(QWidget* field, const QString& text)
    {
        for (const char32_t code : text.toUcs4())
            QTest::sendKeyEvent(
                QTest::Click, field, Qt::Key_unknown, QString::fromUcs4(&code, 1), Qt::NoModifier);
    }

    static void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    ModelRoot machine;
    AppModel model;
    QWidget window;
    ContentView* view = nullptr;
};

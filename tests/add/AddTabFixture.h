#pragma once
// The Add VLANs tab on the sample machine in a temporary system root, shown in an active
// window, and the hands of a person: typing with the application catching up after each key,
// choosing from a pop-up's menu, clicking.

#include "../model/ModelTestSupport.h"

#include "add/AddView.h"
#include "add/AddressPlanField.h"
#include "add/DraftRow.h"
#include "model/AppModel.h"
#include "model/Draft.h"
#include "shell/HintField.h"
#include "shell/IssueLine.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

class AddTab : public ::testing::Test
{
protected:
    // Reads the machine (unless `read` is false) and shows the tab.
    void show(bool read = true)
    {
        if (read)
            model.reload();
        view = new AddView(model, &window);
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(view);
        window.resize(1400, 800);
        window.show();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        settle();
    }

    // Lets every queued reaction and refresh run.
    static void settle()
    {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }

    // Types at the end of the field, one key at a time.
    static void type(QLineEdit* field, const QString& keys)
    {
        field->setFocus();
        field->end(false);
        keyIn(field, keys);
    }

    // Types where the cursor is (over a selection, if any).
    static void keyIn(QLineEdit* field, const QString& keys)
    {
        for (const QChar key : keys) {
            QTest::keyClicks(field, QString(key));
            settle();
        }
    }

    // Selects the field's text and types over it (an empty text clears it).
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        field->selectAll();
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        settle();
        keyIn(field, text);
    }

    // Picks the item from the pop-up's menu, as a person does (also the one already chosen).
    static void choose(QComboBox* picker, const QString& item)
    {
        const int index = picker->findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        picker->showPopup();
        settle();
        QAbstractItemView* menu = picker->view();
        const QRect place = menu->visualRect(menu->model()->index(index, 0));
        QTest::mouseClick(menu->viewport(), Qt::LeftButton, {}, place.center());
        settle();
    }

    static void click(QAbstractButton* button)
    {
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }

    void typePlanHost(const QString& host)
    {
        retypeCell(view->planField(), AddressPlanField::Field::host, host);
    }

    static void retypeCell(
        AddressPlanField* field, AddressPlanField::Field cell, const QString& text)
    {
        retype(field->cell(cell), text);
    }

    DraftRow* firstRow() const { return view->draftRow(model.drafts().first()->id()); }

    static QString issueOf(DraftRow* row)
    {
        return row->issueLine()->isVisibleTo(row) ? row->issueLine()->text() : QString();
    }

    ModelRoot machine;
    AppModel model;
    QWidget window;
    AddView* view = nullptr;
};

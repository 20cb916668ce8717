#pragma once
// The Current tab on a private emulated Mac: the sample machine with VLANs on en5, a model
// that has read it, and the tab's view shown offscreen at a window's size.

#include "../model/ModelTestSupport.h"
#include "current/ChangeConfirmation.h"
#include "current/CurrentView.h"
#include "current/ServiceRowView.h"
#include "model/AppModel.h"
#include "model/ServiceEdit.h"
#include "shell/Frames.h"
#include "shell/HintField.h"
#include "shell/KeyedRowList.h"
#include "shell/PanelLayout.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

class CurrentFixture : public ::testing::Test
{
protected:
    // `tags`: VLANs made on en5 before the first read.
    void start(const QList<qint64>& tags)
    {
        if (!tags.isEmpty())
            ModelRoot::addVLANs(tags);
        model = std::make_unique<AppModel>();
        model->reload(false);
        ASSERT_FALSE(model->loadError().has_value()) << model->loadError()->toStdString();
        view = std::make_unique<CurrentView>(*model);
        view->resize(1400, 700);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        settle();
    }

    void TearDown() override
    {
        view.reset();
        model.reset();
    }

    static void settle() { QTest::qWait(20); }

    ServiceEditPtr row(qint64 tag) const
    {
        for (const ServiceEditPtr& each : model->vlanRows())
            if (each->source().tag == tag)
                return each;
        return nullptr;
    }
    ServiceEditPtr adapterRow(const QString& device) const
    {
        for (const ServiceEditPtr& each : model->rows())
            if (each->source().kind == RowSource::Kind::adapter && each->source().device == device)
                return each;
        return nullptr;
    }
    ServiceRowView* rowView(const ServiceEditPtr& edit) const
    {
        return edit ? view->rowView(edit->id()) : nullptr;
    }

    // The VLAN 1030 on en5, without a service in the Location.
    static void addVLANWithoutService()
    {
        ModelRoot::write([](VLANStore& store) {
            store.createVLAN(1030, QStringLiteral("1030 - Lights"), QStringLiteral("en5"),
                IPConfig::dhcp(), true);
            for (const ServiceRecord& service : store.services())
                if (service.vlanTag == 1030)
                    store.removeService(service.serviceID, service.name);
        });
    }

    // Replaces a field's text the way a person does: select all, then type.
    static void retype(QLineEdit* field, const QString& text)
    {
        field->setFocus();
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else
            QTest::keyClicks(field, text);
    }

    static ChangeConfirmation* panelOf(Popover* popover)
    {
        return popover ? qobject_cast<ChangeConfirmation*>(popover->content()) : nullptr;
    }

    // Waits for the write's settle reload.
    bool settleAfterWrite() { return RowReloads(*model).wait(); }

    ModelRoot machine;
    std::unique_ptr<AppModel> model;
    std::unique_ptr<CurrentView> view;
};

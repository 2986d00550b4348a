#pragma once
// A main window started in an empty home folder (the current directory), with a camera that
// streams nothing and scripted dialogs.

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include "../fake_camera.h"
#include "app/ui/main_window.h"
#include "test_support.h"

namespace qp::testing {

class MainWindowFixture : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(home.isValid());
        old = QDir::currentPath();
        QDir::setCurrent(home.path());
        prepareHome();
        if (HasFatalFailure()) return;
        w = std::make_unique<TFrmMain>();
        auto cam = std::make_unique<FakeCamera>();
        camera = cam.get();
        configureCamera(*camera);
        w->session().setCamera(std::move(cam));
        w->setPrompts(&prompts);
        w->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.get()));
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return !w->session().FirstActivate; }, test::kOuterLimitMs));
    }
    void TearDown() override {
        if (w) camera->status = 0;  // not streaming: the window closes at once
        w.reset();
        QDir::setCurrent(old);
    }
    // Files the window should find at its start.
    virtual void prepareHome() {}
    // The camera as it is when the window starts.
    virtual void configureCamera(FakeCamera&) {}

    QTemporaryDir home;
    QString old;
    std::unique_ptr<TFrmMain> w;
    FakeCamera* camera = nullptr;
    SilentPrompts prompts;
};

}  // namespace qp::testing

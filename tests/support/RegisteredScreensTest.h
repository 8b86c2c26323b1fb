#pragma once

// Base of the screen tests that open screens through the screen opener: every screen of the
// program registered, as the program starts, and the registry emptied again after the test.
#include "app/AllScreens.h"
#include "support/ScriptedMessages.h"
#include "ui/ScreenOpener.h"

namespace prg::test {

class RegisteredScreensTest : public ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        ui::ScreenOpener::instance().clear();
        registerAllScreens();
    }
    void TearDown() override
    {
        ui::ScreenOpener::instance().clear();
        ScreenTest::TearDown();
    }
};

} // namespace prg::test

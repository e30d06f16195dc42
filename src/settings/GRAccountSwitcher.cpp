/*
 * Gives the application delegate as an account switcher, or null if it is not one.
 */
#include "settings/GRAccountSwitcher.h"

#include "platform/system/Application.h"

GRAccountSwitcher *GRAccountSwitcher::application()
{
    return dynamic_cast<GRAccountSwitcher *>(sys::Application::sharedApplication().delegate());
}

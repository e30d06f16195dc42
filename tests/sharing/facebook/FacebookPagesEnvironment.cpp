// The dialogs' callback scheme is known to the web engine before any of its objects exists in
// this test binary, as main does for the application.
#include "sharing/GRSharingServices.h"

#include <gtest/gtest.h>

namespace {

class FacebookPagesEnvironment : public ::testing::Environment {
public:
    void SetUp() override { GRSharingServices::registerWebSchemes(); }
};

[[maybe_unused]] ::testing::Environment *const kEnvironment = ::testing::AddGlobalTestEnvironment(new FacebookPagesEnvironment);

} // namespace

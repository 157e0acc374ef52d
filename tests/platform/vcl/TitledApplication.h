#pragma once
// Each test gets an application of its own, titled as the program titles it.
#include "Forms.h"
#include <gtest/gtest.h>

class TitledApplication : public ::testing::Test {
protected:
    void SetUp() override
    {
        saved_ = Application;
        Application = &app_;
        Application->SetTitle("Tessaly");
    }
    void TearDown() override { Application = saved_; }

    TApplication app_;
    TApplication* saved_ = nullptr;
};

#pragma once
#include "PrivateCups.h"
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// Each test gets a print server of its own, fresh queues and an empty output folder.
class CupsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cups.started()) << cups.error().toStdString(); }

    PrivateCups cups;
};

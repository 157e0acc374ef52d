#pragma once
#include "PrivateCups.h"
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

// One print server for a whole suite of tests on `Base` (a start takes a while): `cups`
// lives from the suite's first test to its last.
template <class Base>
class WithSuiteCups : public Base {
protected:
    static void SetUpTestSuite() { cups = new PrivateCups; }
    static void TearDownTestSuite()
    {
        delete cups;
        cups = nullptr;
    }

    static inline PrivateCups* cups = nullptr;
};

// Each test gets a print server of its own, fresh queues and an empty output folder.
class CupsTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(cups.started()) << cups.error().toStdString(); }

    PrivateCups cups;
};

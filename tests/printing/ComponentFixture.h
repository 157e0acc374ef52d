#pragma once
// A program folder whose registry names an installed print component, a fake
// component answering on a free port, the order database of the folder, and every
// message box and started program recorded.
#include "DialogScript.h"
#include "FakePrintComponent.h"
#include "Forms.h"
#include "PrintTask.h"
#include "RowValuesOf.h"
#include "Shell.h"
#include "TADOConnection.h"
#include "TestPaths.h"
#include <QList>
#include <QMap>
#include <gtest/gtest.h>
#include <memory>

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes the component's App Paths entry (empty: the component is not installed).
    void installComponent(const QString& programPath);
    QString componentFolder() const { return dir.file(QStringLiteral("component/")); }
    // Runs one statement on the folder's order database.
    void execSql(const QString& sql);
    // Each row of a statement's answer, its values joined by "|".
    QStringList column(const QString& sql);
    // Lets the event loop run until `done` holds or `ms` have passed.
    static bool waitFor(const std::function<bool()>& done, int ms = 5000);

    TempProgramDir dir;
    FakePrintComponent component;
    TADOConnection orders;
    QList<ShellCall> shellCalls;

private:
    std::unique_ptr<TApplication> app_;
    TApplication* savedApplication_ = nullptr;
};

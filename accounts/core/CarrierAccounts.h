#pragma once
// The 23 carriers of the authorisation window, in the order of its carrier list,
// with what their own e-waybill account needs: customer code, password and branch,
// the grey hints of those edits, where the seller learns how to get them, and the
// code under which the e-order service takes online applications.
#include <QString>
#include <vector>

struct CarrierFields {
    QString name;
    bool customerCode = false;       // 客户编码 (no account fields at all when false)
    bool password = false;           // 密码
    bool branch = false;             // 快递网点
    const char* customerHint = nullptr;
    const char* branchHint = nullptr;
    const char* helpPage = nullptr;  // under the landing folder
    const char* helpMessage = nullptr;
    const char* applyCode = nullptr; // online application; none for most carriers
};

const std::vector<CarrierFields>& carrierTable();

// Stand-ins for the number requests and the batch print dialog while they are not
// part of this build (TForm1_waybill.cpp, TForm2.cpp replace them at link time);
// delete this file once both are in.
#include "TForm1.h"

TForm2* Form2 __attribute__((weak)) = nullptr;

namespace {
[[noreturn]] void unavailable() { throw Exception(QStringLiteral("此功能尚未安装！")); }
}

__attribute__((weak)) int TForm1::getwayb() { unavailable(); }
__attribute__((weak)) int TForm1::linkpost() { unavailable(); }
__attribute__((weak)) int TForm1::kdnpost() { unavailable(); }
__attribute__((weak)) void TForm1::createBatchDialog() {}
__attribute__((weak)) void TForm1::printBatch() { unavailable(); }

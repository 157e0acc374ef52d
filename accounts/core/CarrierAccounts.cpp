/*
 * Holds the carriers' account needs as one constant table, built at the first call and shared by
 * every caller. A small helper turns each row's compact arguments into a CarrierFields, where
 * letters switch the account fields on and null means no hint, page, message or code. As the table
 * stands, every row carries either a help page or a help message, not both.
 */
#include "CarrierAccounts.h"

namespace {
const char* const noDirectUse = "此快递电子面单接口暂时不可直接对接使用，请使用菜鸟接口！";
// The text stops after its colon, so a telephone number has to be appended before it is shown.
const char* const smsCode = "在线申请审核通过后将收到内有客户编码的短信，输入客户编码后点确定即可！电话:";

// The letters in `fields` may stand in any order: "CB" sets customerCode and branch and leaves
// password false. The values are listed in the member order of CarrierFields, so moving a member
// there means moving it here. Hints and help texts are kept as bare pointers, which is why they
// must be literals or other text that outlives the table.
CarrierFields carrier(const char* name, const char* fields, const char* customerHint, const char* branchHint,
                      const char* helpPage, const char* helpMessage, const char* applyCode = nullptr)
{
    const QString f = QString::fromLatin1(fields);
    return {QString::fromUtf8(name), f.contains('C'), f.contains('P'), f.contains('B'), customerHint, branchHint,
            helpPage, helpMessage, applyCode};
}
}

const std::vector<CarrierFields>& carrierTable()
{
    static const std::vector<CarrierFields> table = {
        carrier("顺丰", "", nullptr, nullptr, nullptr, noDirectUse),
        carrier("中通", "CP", nullptr, nullptr, "kdn/zt.html", nullptr),
        carrier("圆通", "CPB", nullptr, nullptr, "kdn/yt.html", nullptr, "YTO"),
        carrier("百世", "CPB", nullptr, nullptr, "kdn/ht.html", nullptr, "HTKY"),
        carrier("快捷", "", nullptr, nullptr, nullptr, noDirectUse),
        carrier("宅急送", "", nullptr, nullptr, nullptr, noDirectUse),
        carrier("邮政", "", nullptr, nullptr, nullptr, noDirectUse),
        carrier("邮政包裹", "", nullptr, nullptr, nullptr, noDirectUse),
        carrier("EMS", "C", "大客户号,广东网点不需要", nullptr, nullptr, noDirectUse),
        carrier("EMS包裹", "CP", nullptr, nullptr, nullptr, noDirectUse),
        carrier("优速", "CB", nullptr, nullptr, nullptr, smsCode, "UC"),
        carrier("韵达", "CPB", nullptr, nullptr, "kdn/yd.html", nullptr, "YD"),
        carrier("申通", "CPB", "客户简称", nullptr, "kdn/st.html", nullptr),
        carrier("天天", "CPB", "客户姓名", nullptr, "kdn/tt.html", nullptr),
        carrier("德邦", "C", "月结编码", nullptr, nullptr, "联系快递网点开通后，在软件客户编码中输入月结编码点确定即可！"),
        carrier("安能", "CB", nullptr, "网点编号", "kdn/an.html", nullptr),
        carrier("全峰", "CP", "账号名称", nullptr, nullptr, "联系快递网点开通后，在软件中输入账号名称和密码Key值点确定即可！"),
        carrier("国通", "CPB", "客户名称", nullptr, "kdn/gt.html", nullptr),
        carrier("跨越", "C", nullptr, nullptr, nullptr, "联系快递网点开通后让网点提供客户号，输入到软件中即可！"),
        carrier("如风达", "CP", nullptr, nullptr, nullptr, noDirectUse),
        carrier("速尔", "CB", nullptr, "网点编号", nullptr, "联系快递网点开通后让网点提供客户号和网点编号，输入到软件中即可！"),
        carrier("远成", "CB", nullptr, nullptr, nullptr, "联系快递网点开通后让网点提供商户代码和网点名称，在软件中输入后点确定即可！"),
        carrier("九曳", "CP", nullptr, nullptr, nullptr, noDirectUse),
    };
    return table;
}

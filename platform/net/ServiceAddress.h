#pragma once
// Addresses of the outside services, from "services.ini" in the program folder,
// section [services], one key per service. Both the program and the print library
// read it. An address is a base ending in "/" to which the caller appends its path
// (the relay's endpoint name, "gateway/link.do", "api/Eorderservice" ...).
#include <QString>

namespace Service {
inline constexpr char Relay[] = "relay";         // the relay base
inline constexpr char Relay2[] = "relay2";       // the second relay base (new interface)
inline constexpr char Vendor[] = "vendor";       // the vendor site: notebsv.php, files/office_excel.zip, help archives
inline constexpr char Download[] = "download";   // the download host: files/app.zip
inline constexpr char Reinstall[] = "reinstall"; // the reinstall page (a whole address)
inline constexpr char Qr[] = "qr";               // the QR picture service: api.php?w=120&text=
inline constexpr char Gateway[] = "gateway";     // the logistics LINK gateway: gateway/link.do
inline constexpr char Kdniao[] = "kdniao";       // the e-order service: api/Eorderservice
inline constexpr char Zto[] = "zto";             // the region service: zto/api_utf8/baseArea?...
inline constexpr char ImStatus[] = "imstatus";   // the shop platform's IM status: muliuserstatus.aw
inline constexpr char CloudPrint[] = "cloudprint"; // the cloud-print templates: cloudprint/template/..., template/customArea/
inline constexpr char PrintSetup[] = "printsetup"; // the print component's installer: waybill-print/client/CNPrintSetup.exe
// Values that are no address, read with ServiceSetting.
inline constexpr char GatewaySecret[] = "gatewaysecret"; // the LINK gateway's digest secret
inline constexpr char KdniaoId[] = "kdniaoid";           // the e-order service account (EBusinessID)
inline constexpr char KdniaoKey[] = "kdniaokey";         // its key, signed into DataSign
}

// The configured address; a key the file lacks or leaves empty answers "http://127.0.0.1/<key>/", a
// placeholder that reaches no outside host. Other outside hosts (the platforms' pages)
// use their own keys the same way.
QString ServiceAddress(const QString& key);

// The key of the service whose address is not set when `url` begins with its placeholder;
// empty for every other address.
QString unsetServiceKey(const QString& url);
// What the seller is told of a service whose address is not set: the key to fill in.
QString unsetServiceMessage(const QString& key);
// What the seller is told when `url` could not be reached: which line of services.ini
// to fill when its service's address is not set, else `otherwise`.
QString unreachedServiceMessage(const QString& url, const QString& otherwise);
// The same for a request of the HTTP client, which names the library missing when no
// request can be made on this PC before it blames the network (`networkMessage`).
QString requestFailureMessage(const QString& url, const QString& networkMessage);

// The same for a service that was reached for and kept silent (or refused): the
// message, then the services.ini line and the server it waited for, so the seller
// can tell a wrong address from a network down. No user name, password or query
// of the address is shown.
QString silentServiceMessage(const QString& url, const QString& networkMessage);

// A value of the same section as written; empty when the file lacks it.
QString ServiceSetting(const QString& key);

// Tests point a service at a fake server; an empty address removes the override.
void setServiceAddressOverride(const QString& key, const QString& address);
void clearServiceAddressOverrides();

#pragma once
// What the start-up housekeeping shares with others: the files of the program folder that an update replaces, and where the
// latest version number comes from.
#include <QString>
#include <optional>

class SingleInstance;
class TIdHTTP;

// `folder` is the program folder, ending in "/".
QString printLibraryPath(const QString& folder);      // folder + "libprint.so"
QString oldPrintLibraryPath(const QString& folder);   // folder + "libprintold.so": the library set aside for an update
QString upgradeToolPath(const QString& folder);       // folder + "update"

// Puts a print library set aside by an earlier version's update back as libprint.so
// when no library stands there: it is then the only copy.
void restorePrintLibrary(const QString& folder);

// Starts the upgrade tool on the checked update waiting in `folder`, handing it the
// program's single-instance `mark`: the tool puts the update in place once this program
// has ended and starts the new one. False when the tool could not be started.
bool startUpgradeTool(SingleInstance& mark, const QString& folder);

// Deletes what an earlier update left behind: the copies it kept of the files it
// replaced, its staging folder, a set-aside print library; a checked update waiting
// stays for the upgrade tool. Missing files are no error.
// A set-aside library that is the only copy goes back in place instead.
void removeOldUpdateFiles(const QString& folder);

// What a run ended by a kill may have left in the folder: an update's leftovers (as
// removeOldUpdateFiles) and the decrypted list of an encrypted order file, a plain copy
// of the seller's orders. Only at the start, before an import or export can use the list.
void removeLeftoversAtStart(const QString& folder);

// Where the download host offers its latest version: "files/version.txt".
QString latestVersionAddress();
// The latest version offered at `address` (decimal digits), asked with `http` and its
// limits; empty when the host offers none (an empty file); nothing when it cannot be
// learned: the host refuses, does not answer in time, or answers what is no version number.
std::optional<QString> fetchLatestVersion(TIdHTTP& http, const QString& address);

#pragma once
// The cloud client without windows: the service's addresses from the settings, the list
// fetch of the start-up worker, the download of one published base, the newer-version
// check and the request logs. Everything here may run on a worker thread; it touches no
// window and no application-wide list.
#include "network/CloudLists.h"

#include <QString>

namespace CloudClient {

// Paths on the service.
inline constexpr const char* kModulesPath = "/api/get-all-modules-list";
inline constexpr const char* kBasesPath = "/api/get-all-knowledge-bases-list";
inline constexpr const char* kExportPath = "/api/export-knowledge-base/";
inline constexpr const char* kVersionPath = "/api/get-latest-version";
inline constexpr const char* kSupportPath = "/cgi-bin/orvx/orvx_send_ticket.php";
inline constexpr const char* kUpdatePath = "/downloads/orvx/update.exe";
// Beside the package: its Ed25519 signature (64 bytes).
inline constexpr const char* kUpdateSignaturePath = "/downloads/orvx/update.exe.sig";

// The address the paths are appended to: the setting when it names its scheme (http or
// https, in any letter case), else "http://" + the setting; without a trailing "/". Empty
// when the setting is empty or names another scheme.
QString ServerBase(const QString& setting);

// Where the request logs go: Config/ of the program folder when it can be written, else
// the user's own writable data folder (made when missing).
QString LogFolder();
QString TesselLogPath(); // LogFolder() + "/Tessel_request.log"
QString OrielLogPath();  // LogFolder() + "/Oriel_request.log"

// What the start-up fetch found. Handed whole from the worker to the window.
struct TFetchResult {
    TTesselModules Modules;
    TTesselBases Bases;
    // The newer version the service offers, empty when there is none (or it is not newer
    // than this program).
    QString NewerVersion;
};

// The start-up fetch (blocking; run it on a worker): the module list, the base list, the
// latest version, and the second service's list when its address is set. A failing request
// counts as an empty answer; a non-empty list answer is saved to the Tessel log, the Oriel
// answer to its own log.
TFetchResult FetchLists(const QString& serverSetting, const QString& orielListUrl, const QString& ownVersion);

// The version text when it is a version (digits and dots, at most 40 characters) greater
// than own; empty otherwise.
QString NewerVersionOf(const QString& answer, const QString& ownVersion);

// Downloads the program text of published base kbType. On success the answer is saved to
// the Tessel log and file names it: 0. On failure (no server, an error status, an empty
// answer, the log not writable) nothing is saved, failure says why: -1.
int DownloadKnowledgeBase(const QString& serverSetting, int kbType, QString& file, QString& failure);

} // namespace CloudClient

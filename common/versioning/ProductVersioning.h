#pragma once

#include "common/versioning/ProductVersioningModel.h"

#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <functional>

class ConnectivityProbe;
class ProductVersioningDataSet;

// What the update check needs from the application, set once it is known (the about box
// sets it before it shows the indicator).
struct ProductVersioningEnvironment
{
    // Tells whether the machine is connected; none counts as not connected.
    ConnectivityProbe *connectivity = nullptr;
    // Opens a download page (the application's link launcher).
    std::function<void(const QUrl &)> openUrl;
    // This application's alias, looked for in the version file.
    QString applicationAlias;
    // The running version number.
    double runningVersion = 0;
};

// The update check: downloads the maker's version file, finds this application's row and
// compares its version with the running one. The row found and the update-available flag are
// kept for the whole run, so an indicator shown later knows at once.
class ProductVersioning
{
public:
    static ProductVersioningEnvironment &environment();

    // This application's row; an empty model until a check found one.
    static const ProductVersioningModel &data();
    // A check found a newer version; never cleared during the run.
    static bool updateAvailable();

    // Whether Wi-Fi, Ethernet or mobile data is up (no dialog).
    static bool connected();
    // One check with `dataSet`: true when a version file was downloaded and read by this
    // call. Only one check runs at a time in the process (they share the temporary file): a
    // call made while one is running does nothing and answers false.
    static QCoro::Task<bool> check(ProductVersioningDataSet &dataSet);
    static bool checkRunning();

    // The download page of data(), when it is an absolute https address; an empty URL
    // otherwise (nothing is opened then).
    static QUrl downloadUrl();
    // Opens downloadUrl() with the environment's launcher; nothing for an empty one.
    static void openDownloadPage();

    // Back to the state of a new run (tests).
    static void reset();
};

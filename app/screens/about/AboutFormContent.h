#pragma once

#include <QString>
#include <QWidget>

class ProductVersioningButton;
class ZuIconButton;
class ZuText;

// What the about box shows besides the fixed texts.
struct AboutFormContentOptions
{
    // The application title and its two-line form ("" gives the title).
    QString applicationTitle;
    QString twoLineTitle;
    // The bare version text; "" when the version number is not above 0.
    QString version;
    // The update indicator: checks may run (the home page was built), it is shown at all.
    bool updateMayCheck = false;
    bool updateShown = false;
    // The installation folder and the data folder (the data root's "appdatas"), with the
    // platform's separators.
    QString installationFolder;
    QString dataFolder;
    // The year of the legal notice.
    int year = 0;
};

// The body of the about box: the picture and the title, the version with the update
// indicator, the legal notice, the installation and data folders, and the button "OK" that
// closes the box.
class AboutFormContent : public QWidget
{
    Q_OBJECT
public:
    using Options = AboutFormContentOptions;

    static const QString makerMark;
    static const QString legalNotice;

    explicit AboutFormContent(Options options, QWidget *parent = nullptr);

    ZuText *versionLine() const { return _version; }
    ZuText *legalLine() const { return _legal; }
    ZuText *installationLine() const { return _installation; }
    ZuText *dataLine() const { return _data; }
    ProductVersioningButton *updateIndicator() const { return _indicator; }
    ZuIconButton *okButton() const { return _ok; }

private:
    ZuText *_version = nullptr;
    ZuText *_legal = nullptr;
    ZuText *_installation = nullptr;
    ZuText *_data = nullptr;
    ProductVersioningButton *_indicator = nullptr;
    ZuIconButton *_ok = nullptr;
};

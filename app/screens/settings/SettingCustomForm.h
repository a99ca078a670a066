#pragma once

#include "app/data/settings/SettingData.h"
#include "common/desktop/modal/ModalDialogReturn.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class CustomModalDialogButtons;
class FileDialogService;
class InputFilePicker;
class QScrollArea;
class TabsCollection;
class ZuCardContainer;
class ZuInputText;
class ZuSwitch;
class ZuText;

// The body of the settings dialog. It edits the working copy `setting::temp` (which its opener
// has made a copy of `setting::data`) and shows the accounting database path it was given.
//
// A chosen accounting file is connected at once (QuarvoCompta::connectToFileAsync), which
// also remembers its path; a refused file shows "Fichier non valide !" and leaves the
// connection and the remembered path as they were. "Ok" refuses a provider's number typed with
// another number of digits than its own (SettingNumbersCheck), asks whether the stored URSSAF
// credentials are the provider's of numbers they were not confirmed for (CredentialsQuestion:
// another provider is refused while the data folder holds the first one's records), remembers
// the shown path, stores the working copy (a failed store shows an error and keeps the dialog
// open), makes it the settings in force and reads them back (then records the credentials
// confirmed for the new numbers, or forgets them and lets the new provider's be entered in
// "Connexion à l'Urssaf"), then hands `ok` to the result callback; "Annuler" hands `cancel` and
// stores nothing. The owner closes the dialog from the result callback.
class SettingCustomForm : public QWidget
{
    Q_OBJECT
public:
    using ResultCallback = std::function<void(const ModalDialogReturn &)>;
    using ScrollCallback = std::function<void(bool canScrollUp, bool canScrollDown)>;

    // Space around the form, and the height of the tab's content: together with the bar they
    // fill the tallest body of the modal frame.
    static constexpr QMargins padding{10, 10, 10, 10};
    static constexpr int contentHeight = 570;
    static constexpr int barHeight = 40;

    // `fileDialogs` (the platform's open-file dialog) must outlive the form.
    SettingCustomForm(QString databasePath, FileDialogService *fileDialogs, ResultCallback onResult,
                      ScrollCallback onScroll, QWidget *parent = nullptr);
    ~SettingCustomForm() override;

    // The accounting database path shown.
    const QString &databasePath() const { return _databasePath; }
    bool canScrollUp() const { return _canScrollUp; }
    bool canScrollDown() const { return _canScrollDown; }

    // The controls, for the tests and the screen tour.
    InputFilePicker *databasePicker() const { return _picker; }
    ZuSwitch *showAllCustomersSwitch() const { return _showAll; }
    ZuInputText *novaField() const { return _nova; }
    ZuInputText *sirenField() const { return _siren; }
    ZuInputText *establishmentField() const { return _establishment; }
    ZuText *siretLine() const { return _siret; }
    // Says that the stored numbers could not be read (hidden when they were).
    ZuText *unreadNotice() const { return _unread; }
    ZuSwitch *useSiretSwitch() const { return _useSiret; }
    CustomModalDialogButtons *buttons() const { return _buttons; }
    QScrollArea *contentArea() const { return _contentArea; }
    ZuCardContainer *bottomBar() const { return _bar; }

    // The SIRET shown for a SIREN and an establishment code.
    static QString siretText(const QString &siren, const QString &establishment);

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *buildMainTab();
    QWidget *buildDatabaseSection();
    QWidget *buildCustomersSection();
    QWidget *buildCompanySection();
    void rebuild();
    void onTabScroll(bool canScrollUp, bool canScrollDown);
    void onButton(const ModalDialogReturn &pressed);
    QCoro::Task<void> connectDatabase(QString path);
    QCoro::Task<void> saveAndClose();
    // The company numbers copied from the accounting company of a file linked while the
    // dialog was open, when the user left them as they were when it opened.
    void takeNumbersCopiedMeanwhile();

    QString _databasePath;
    // The company numbers as the dialog opened with them.
    SettingCompanyData _openedCompany;
    FileDialogService *_fileDialogs = nullptr;
    ResultCallback _onResult;
    ScrollCallback _onScroll;
    bool _canScrollUp = false;
    bool _canScrollDown = false;
    bool _busy = false;

    TabsCollection *_tabs = nullptr;
    QWidget *_stack = nullptr;
    QScrollArea *_contentArea = nullptr;
    ZuCardContainer *_bar = nullptr;
    CustomModalDialogButtons *_buttons = nullptr;
    InputFilePicker *_picker = nullptr;
    ZuSwitch *_showAll = nullptr;
    ZuInputText *_nova = nullptr;
    ZuInputText *_siren = nullptr;
    ZuInputText *_establishment = nullptr;
    ZuText *_siret = nullptr;
    ZuSwitch *_useSiret = nullptr;
    ZuText *_unread = nullptr;
};

#pragma once

#include "common/core/lists/FlagLists.h"
#include "common/widgets/dialogs/Dialogs.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QVBoxLayout;
class ZuIconButton;
class ZuInputText;
class ZuText;

// Tests the network after a connection attempt that could not reach URSSAF: true when one is
// up; when none is, it shows the no-internet message over `context` itself and answers false.
using NetworkCheck = std::function<QCoro::Task<bool>(QPointer<QWidget> context)>;

// The body of the URSSAF credentials dialog: the client identifier and client secret fields,
// "Tester la connexion", and, while the access holds a valid token, the line "Vos identifiants
// sont valides" with "Modifier les identifiants" (the fields are then read-only).
//
// The fields start with the credentials held by `ApiAccess`. The secret field holds the stored
// secret masked and offers no reveal while it holds it: the first edit replaces the stored
// secret with what the edit typed, and only a secret typed in this opening may be revealed.
// Every edit hands both field contents to the data callback, without the blanks and line ends
// around them; a control or format character, or a blank other than the space, inside a field
// is refused under it ("Caractère interdit (U+200B)"), and neither "Tester la connexion" nor
// "Ok" stores or tests anything while one is. When the data folder's credentials could not be
// found, a line above the fields says why (FolderCredentials::reason).
//
// "Tester la connexion" puts both contents into `ApiAccess`, stores them in the secure store
// (when the store cannot keep them: an error message, the credentials of `ApiAccess` emptied
// and no test), asks URSSAF for a token whatever network state the system reports, and when
// none came shows "Connexion impossible !!" with the cause, or the no-internet message when
// URSSAF could not be reached and the network check finds none. The form never writes a
// credential to the debug output.
class UrssafLoginEditCustomForm : public QWidget
{
    Q_OBJECT
public:
    using DataCallback = std::function<void(const QString &clientId, const QString &clientSecret)>;

    static constexpr QRgb accentColor = 0xFF448AFF;
    static constexpr QRgb validColor = 0xFF4CAF50;
    static constexpr QRgb testingColor = 0xFF8BC34A;

    UrssafLoginEditCustomForm(DataCallback onDataChanged, NetworkCheck networkCheck,
                              QWidget *parent = nullptr);

    ZuInputText *inputEntryClientId() const { return _clientIdField; }
    ZuInputText *inputEntryClientSecret() const { return _clientSecretField; }
    ZuIconButton *testButton() const { return _testButton; }
    QWidget *validLine() const { return _validLine; }
    // Why the folder holds no credentials; hidden when there is nothing to tell.
    ZuText *reasonLine() const { return _reasonLine; }
    // A field holds a character credentials never hold (its error says which).
    bool hasRefusedCharacter() const;
    // What the field's error says of `text`: "Caractère interdit (U+00A0)", "" for none.
    static QString refusedCharacterText(QStringView text);
    ZuIconButton *editButton() const { return _editButton; }

    bool editMode() const { return _editMode; }
    // A test is running (its button is disabled meanwhile).
    bool isTesting() const { return _testing; }
    // The secret field still holds the secret read from the secure store.
    bool holdsStoredSecret() const { return _secretFromStore; }
    // Whether the secret field offers its eye toggle.
    bool secretRevealable() const;

    // The message shown when the secure store cannot keep the credentials.
    static ShowInformationOptions storeError();

protected:
    bool event(QEvent *event) override;

private:
    bool fieldsEnabled() const;
    void rebuild();
    void _onDataChanged();
    // Empties both fields (the stored credentials were another provider's).
    void clearFields();
    void onClientIdChanged(const QString &text);
    void onClientSecretChanged(const QString &text);
    void onFocusChanged(const QString &name, bool focused);
    QCoro::Task<void> testConnexion();

    DataCallback _dataCallback;
    NetworkCheck _networkCheck;

    QString _clientId;
    QString _clientSecret;
    bool _editMode = false;
    bool _secretFromStore = false;
    bool _testing = false;
    FocusDataList _focus;

    ZuInputText *_clientIdField = nullptr;
    ZuInputText *_clientSecretField = nullptr;
    ZuIconButton *_testButton = nullptr;
    QWidget *_validLine = nullptr;
    ZuIconButton *_editButton = nullptr;
    ZuText *_reasonLine = nullptr;
};

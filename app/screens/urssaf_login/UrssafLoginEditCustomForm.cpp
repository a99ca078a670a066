#include "app/screens/urssaf_login/UrssafLoginEditCustomForm.h"

#include "app/data/api/ApiAccessDatas.h"
#include "app/data/api/FolderCredentials.h"
#include "app/screens/api_utils/ApiCause.h"
#include "app/screens/settings/CredentialsQuestion.h"
#include "app/screens/urssaf_login/StoredSecretFormatter.h"
#include "common/core/validators/TextValidator.h"
#include "common/desktop/windows_manager/Pages.h"
#include "common/widgets/container/FocusGroup.h"
#include "common/widgets/dialogs/Dialogs.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuIconButton.h"
#include "common/widgets/display/ZuNotice.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/input/text/EdgeBlanksFormatter.h"
#include "common/widgets/input/text/ZuInputText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

const QString clientIdEntry = QStringLiteral("clientid");
const QString clientSecretEntry = QStringLiteral("clientsecret");

bool connected()
{
    return ApiAccess.checkConnexion();
}

ZuText::Options reasonOptions()
{
    ZuText::Options text{.circleRippleVisible = false,
                         .circleVisible = false,
                         .margin = QMargins(0, 0, 0, 10),
                         .multiLines = true,
                         .textColor = 0xFFD32F2F,
                         .textFontSize = 12};
    return text;
}

// Told to screen readers as it shows, when a test has passed.
QWidget *validCredentialsLine()
{
    const QString valid = QStringLiteral("Vos identifiants sont valides");
    auto *line = new ZuNotice(valid);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(5);
    row->addStretch(1);
    row->addWidget(new ZuIcon(Glyphs::checkCircle, UrssafLoginEditCustomForm::validColor, 14,
                              {.circleRippleVisible = false, .circleVisible = false}),
                   0, Qt::AlignVCenter);
    ZuText::Options text{.textColor = 0xFF282828, .textFontSize = 12, .textFontWeight = 400};
    text.circleVisible = false;
    text.circleRippleVisible = false;
    row->addWidget(new ZuText(valid, text), 0, Qt::AlignVCenter);
    row->addStretch(1);
    return line;
}

} // namespace

UrssafLoginEditCustomForm::UrssafLoginEditCustomForm(DataCallback onDataChanged,
                                                     NetworkCheck networkCheck, QWidget *parent)
    : QWidget(parent)
    , _dataCallback(std::move(onDataChanged))
    , _networkCheck(std::move(networkCheck))
{
    // What the first build takes: the credentials held, the identifier field focused.
    _clientId = ApiAccess.clientId;
    _clientSecret = ApiAccess.clientSecret;
    _secretFromStore = !_clientSecret.isEmpty();
    _focus.add(clientIdEntry, true);
    _focus.add(clientSecretEntry, false);

    _clientIdField = new ZuInputText(InputDecorationTypes::roundborder3, _clientId,
                                     [this](const QString &text) { onClientIdChanged(text); });
    _clientSecretField =
        new ZuInputText(InputDecorationTypes::roundborder3, _clientSecret,
                        [this](const QString &text) { onClientSecretChanged(text); });
    _testButton =
        new ZuIconButton(accentColor, [this] { testConnexion(); }, QMargins(0, 10, 0, 10), 30,
                         {.icon = Glyphs::howToReg,
                          .iconSize = 14,
                          .text = QStringLiteral("Tester la connexion"),
                          .textFontSize = 14,
                          .textMultiLines = false,
                          .autoSize = true,
                          .disableColor = testingColor,
                          .disableIconColor = 0xFFFFFFFF,
                          .disableTextColor = 0xFFFFFFFF});
    _validLine = validCredentialsLine();
    _reasonLine = new ZuText(FolderCredentials::reason(), reasonOptions());
    _editButton = new ZuIconButton(accentColor,
                                   [this] {
                                       _editMode = true;
                                       rebuild();
                                       // The button has gone: the keyboard goes to the
                                       // identifier, open to typing now.
                                       _clientIdField->takeFocus();
                                   },
                                   QMargins(0, 20, 0, 0), 30,
                                   {.icon = Glyphs::edit,
                                    .iconSize = 14,
                                    .text = QStringLiteral("Modifier les identifiants"),
                                    .textFontSize = 12,
                                    .textMultiLines = false,
                                    .autoSize = true});

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(10, 30, 10, 20);
    column->setSpacing(0);
    column->addWidget(_reasonLine);
    column->addWidget(_clientIdField);
    column->addWidget(_clientSecretField);
    column->addWidget(_testButton, 0, Qt::AlignHCenter);
    column->addWidget(_validLine);
    column->addWidget(_editButton, 0, Qt::AlignHCenter);
    rebuild();
    // Opened on the client identifier while it may be typed.
    kit::setFirstField(this, _clientIdField);
}

bool UrssafLoginEditCustomForm::fieldsEnabled() const
{
    return !connected() || _editMode;
}

QString UrssafLoginEditCustomForm::refusedCharacterText(QStringView text)
{
    const QString refused = TextValidator::refusedCharacterText(text);
    if (!refused.isEmpty())
        return refused;
    // Credentials hold printable characters and spaces only: a non-breaking or other blank
    // inside was pasted with them.
    for (const QChar c : text.trimmed()) {
        if (c.isSpace() && c != u' ')
            return QStringLiteral("Caractère interdit (U+%1)")
                .arg(QString::number(c.unicode(), 16).toUpper().rightJustified(4, u'0'));
    }
    return {};
}

bool UrssafLoginEditCustomForm::hasRefusedCharacter() const
{
    return !refusedCharacterText(_clientId).isEmpty() ||
           !refusedCharacterText(_clientSecret).isEmpty();
}

bool UrssafLoginEditCustomForm::secretRevealable() const
{
    // Only what was typed here, and never what the secure store holds now.
    return !_secretFromStore && _clientSecret != ApiAccess.clientSecret;
}

ShowInformationOptions UrssafLoginEditCustomForm::storeError()
{
    return {.messageText = QStringLiteral(
                "Vos identifiants n'ont pas pu être enregistrés\u00A0: le trousseau sécurisé du "
                "système (gestionnaire d'identifiants) ne répond pas. Ils ne sont jamais "
                "conservés dans un fichier ordinaire. Vérifiez que le trousseau est disponible "
                "puis réessayez."),
            .title = QStringLiteral("Trousseau sécurisé indisponible"),
            .type = dialogInformations::error};
}

void UrssafLoginEditCustomForm::rebuild()
{
    const bool enabled = fieldsEnabled();
    const bool showValid = connected() && !_editMode;
    const QString reason = FolderCredentials::reason();
    _reasonLine->setOptions(reason, reasonOptions());
    _reasonLine->setVisible(enabled && !reason.isEmpty());

    // Blanks and line ends pasted around credentials are never kept (trimmed).
    const QString idFault = refusedCharacterText(_clientId);
    _clientIdField->setOptions(
        InputDecorationTypes::roundborder3, _clientId,
        [this](const QString &text) { onClientIdChanged(text); },
        {.enabled = enabled,
         .error = !idFault.isEmpty(),
         .errorText = idFault,
         .globalFocus = true,
         .hasFocus = _focus.get(clientIdEntry),
         .labelText = QStringLiteral("client-id"),
         .onFocusedChange = [this](bool focused) { onFocusChanged(clientIdEntry, focused); },
         .trimmed = true});
    TextInputFormatters secretFormatters;
    if (_secretFromStore) {
        secretFormatters.append(std::make_shared<const StoredSecretFormatter>(_clientSecret));
        // What the edit typed in place of the stored secret loses its blanks too.
        secretFormatters.append(EdgeBlanksFormatter::shared());
    }
    const QString secretFault = refusedCharacterText(_clientSecret);
    _clientSecretField->setOptions(
        InputDecorationTypes::roundborder3, _clientSecret,
        [this](const QString &text) { onClientSecretChanged(text); },
        {.enabled = enabled,
         .error = !secretFault.isEmpty(),
         .errorText = secretFault,
         .globalFocus = true,
         .hasFocus = _focus.get(clientSecretEntry),
         .inputFormatters = std::move(secretFormatters),
         .labelText = QStringLiteral("client-secret"),
         .onFocusedChange = [this](bool focused) { onFocusChanged(clientSecretEntry, focused); },
         .password = true,
         .revealable = secretRevealable(),
         .trimmed = true});

    ZuIconButton::Options test = _testButton->options();
    test.visible = enabled;
    test.enabled = !_testing;
    _testButton->setOptions(
        accentColor, [this] { testConnexion(); }, QMargins(0, 10, 0, 10), 30, test);
    _testButton->setVisible(enabled);
    _validLine->setVisible(showValid);
    _editButton->setVisible(showValid);
}

bool UrssafLoginEditCustomForm::event(QEvent *event)
{
    if (event->type() == Pages::rebuildEvent())
        rebuild();
    return QWidget::event(event);
}

void UrssafLoginEditCustomForm::clearFields()
{
    _clientId.clear();
    _clientSecret.clear();
    _secretFromStore = false;
    _onDataChanged();
}

void UrssafLoginEditCustomForm::_onDataChanged()
{
    if (const auto callback = _dataCallback)
        callback(_clientId, _clientSecret);
}

void UrssafLoginEditCustomForm::onClientIdChanged(const QString &text)
{
    _clientId = text;
    rebuild();
    _onDataChanged();
}

void UrssafLoginEditCustomForm::onClientSecretChanged(const QString &text)
{
    // The edit went through the stored-secret formatter: the field now holds typed text only.
    _secretFromStore = false;
    _clientSecret = text;
    rebuild();
    _onDataChanged();
}

void UrssafLoginEditCustomForm::onFocusChanged(const QString &name, bool focused)
{
    _focus.set(name, focused);
    // A field losing the focus reports it before the next one reports its gain: a rebuild now
    // would take the focus away from that next field, which the list does not know yet.
    if (focused)
        rebuild();
}

QCoro::Task<void> UrssafLoginEditCustomForm::testConnexion()
{
    if (_testing)
        co_return;
    // A refused character stays where its field says it: nothing is stored or tested.
    if (hasRefusedCharacter()) {
        (refusedCharacterText(_clientId).isEmpty() ? _clientSecretField : _clientIdField)
            ->takeFocus();
        co_return;
    }
    QPointer<UrssafLoginEditCustomForm> alive(this);
    _testing = true;
    rebuild();

    // Stored credentials not confirmed for the provider's numbers in force: the question first.
    const QString storedId = ApiAccess.clientId;
    const QString storedSecret = ApiAccess.clientSecret;
    const CredentialsQuestion::Settled settled =
        co_await CredentialsQuestion::settleBeforeTyped(this, _clientId, _clientSecret);
    if (!alive)
        co_return;
    const bool sameAsForgotten = settled == CredentialsQuestion::Settled::forgotten &&
                                 _clientId == storedId && _clientSecret == storedSecret;
    if (settled == CredentialsQuestion::Settled::unserved || sameAsForgotten) {
        _testing = false;
        // Another provider's: its own credentials are to be typed.
        if (sameAsForgotten)
            clearFields();
        rebuild();
        co_return;
    }

    // Stored before the test, as typed.
    ApiAccess.clientId = _clientId;
    ApiAccess.clientSecret = _clientSecret;
    bool tested = false;
    // Awaited into a variable: GCC 12 mishandles a co_await inside a condition.
    const bool stored = co_await ApiAccess.saveCredentialsLogin();
    if (!stored) {
        // Credentials that no secure store keeps are not kept at all.
        ApiAccess.clientId.clear();
        ApiAccess.clientSecret.clear();
        if (alive) {
            // Named records: GCC 12 destroys a braced temporary of a co_await expression twice.
            const ShowInformationOptions message = storeError();
            co_await Dialogs::showInformation(this, message);
        }
    } else if (alive) {
        // Typed for the provider in force: they serve its numbers.
        CredentialsQuestion::confirmTyped();
        // The token is asked whatever network state the system reports (it may be out of
        // date); only when URSSAF could not be reached is the network checked, whose message
        // then replaces the failure's.
        co_await ApiAccess.connexion();
        tested = true;
        bool network = true;
        if (alive && !ApiAccess.checkConnexion() &&
            ApiAccess.lastConnexionFailure == ApiFailure::unreachable && _networkCheck) {
            network = co_await _networkCheck(this);
            tested = network;
        }
        if (alive && network && !ApiAccess.checkConnexion()) {
            // "Vos identifiants ne sont pas valides" only when URSSAF refused them.
            const ShowInformationOptions message{.messageText = ApiCause::ofConnexion(ApiAccess),
                                                 .title =
                                                     QStringLiteral("Connexion impossible\u00A0!!"),
                                                 .type = dialogInformations::error};
            co_await Dialogs::showInformation(this, message);
        }
    }
    if (!alive)
        co_return;
    _testing = false;
    // Without a store or a network nothing was tested: the form stays as it was.
    if (tested)
        _editMode = false;
    rebuild();
}

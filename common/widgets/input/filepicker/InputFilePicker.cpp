/*
 * Shows a file path in a decorated frame and lets the user choose another one. A tap on the button
 * runs pickFile(), which turns the focus look on, waits for selectFile() and reports a usable path
 * through the callback. The shown path changes only when the owner answers with setOptions(),
 * which stores the new values and leads to build(), where the decoration, the text and the frame
 * are brought up to date.
 */
#include "common/widgets/input/filepicker/InputFilePicker.h"

#include "common/core/storage/fileUtils.h"
#include "common/widgets/display/ZuIcon.h"
#include "common/widgets/display/ZuText.h"
#include "common/widgets/kit/Glyphs.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPointer>

#include <exception>

namespace {

constexpr auto pickerStyle = InputDecorationTypes::settingroundborder2;
constexpr QRgb buttonColor = 0xFFB4B4B4;
constexpr QRgb buttonOverColor = 0xFF448AFF;
constexpr qreal buttonSize = 18;

} // namespace

InputFilePicker::InputFilePicker(QString path, OnChanged onChanged, kit::TextStyle textStyle,
                                 FileDialogService *dialogs, QWidget *parent)
    : DecoratedField({.hintText = QString(),
                      .hintTextSize = 8,
                      .inputDecorationType = pickerStyle,
                      .labelText = labelText()},
                     parent)
    , _path(std::move(path))
    , _onChanged(std::move(onChanged))
    , _textStyle(std::move(textStyle))
    , _dialogs(dialogs)
{
    ZuText::Options text{.margin = QMargins(), .padding = QMargins()};
    text.circleVisible = false;
    text.circleRippleVisible = false;
    text.maxLines = 1;
    text.textExpanded = true;
    _pathText = new ZuText(QString(), text, contentRow());
    // The tap drops the task it gets back: a QCoro task starts at once and runs on without its
    // handle, so the interface is not held up by the dialog.
    _button = new ZuIcon(Glyphs::folderOpen, buttonColor, buttonSize,
                         {.circleRippleVisible = false,
                          .circleVisible = false,
                          .iconColorOver = buttonOverColor,
                          .keyboardFocus = true,
                          .onTap = [this] { pickFile(); },
                          .padding = QMargins(5, 0, 5, 0),
                          .tooltip = QStringLiteral("Sélectionner un fichier")},
                         contentRow());
    // The cast relies on the content row having a horizontal box layout.
    auto *row = static_cast<QHBoxLayout *>(contentRow()->layout());
    row->addWidget(_pathText, 1, Qt::AlignVCenter);
    row->addWidget(_button, 0, Qt::AlignVCenter);
    setGestures({.onTap = [this] { setFocusFlag(); }});
    // The first build has to wait until here because build() uses `_pathText`.
    buildNow();
}

void InputFilePicker::setOptions(QString path, OnChanged onChanged, kit::TextStyle textStyle)
{
    _path = std::move(path);
    _onChanged = std::move(onChanged);
    _textStyle = std::move(textStyle);
    rebuild();
}

FileTypeGroup InputFilePicker::fileTypes()
{
    return {QStringLiteral("Fichier de base de données de Quarvo Compta"), {QStringLiteral("db")}};
}

QString InputFilePicker::labelText()
{
    return QStringLiteral("Chemin d'accès au fichier de la base de données de Quarvo Compta");
}

void InputFilePicker::build()
{
    if (firstBuild())
        endFirstBuild();
    // The decoration keeps its label, its style and the style's colours; no error is shown.
    vellInputDecoration &d = decoration();
    syncLabel(labelText());
    syncStyle(pickerStyle);
    syncLabelColor(true);
    const QRgb fill = vellInputDecoration::freshFillColor(pickerStyle);
    if (d.fillColor != fill)
        d.fillColor = fill;
    syncError(false, {});

    // Starts from the current options so that the single line, the margins and the other settings
    // made in the constructor survive each build.
    ZuText::Options text = _pathText->options();
    text.textStyle = _textStyle;
    text.textAlign = ZuTextAlign::left;
    _pathText->setOptions(_path, std::move(text));
    setFrameLook({.decoration = d.get(),
                  .focused = _focus,
                  .empty = _path.isEmpty(),
                  .enabled = true,
                  .padding = padding});
}

void InputFilePicker::setFocusFlag()
{
    // Nothing sets it back: the field looks focused from the first click on.
    _focus = true;
    rebuild();
}

// Cancelling, a missing file and a caught exception all end in the empty string that pickFile()
// takes as "nothing chosen". After the wait no member is touched, so the picker may be deleted
// while the dialog is open; keep it that way when adding code here.
QCoro::Task<QString> InputFilePicker::selectFile()
{
    if (!_dialogs) {
        qWarning("InputFilePicker.selectFile => ERROR: no file dialog service");
        co_return QString();
    }
    try {
        const std::optional<QString> chosen = co_await _dialogs->openFile(fileTypes(), QString());
        if (chosen && fileUtils::fileExists(*chosen))
            co_return *chosen;
    } catch (const std::exception &error) {
        qWarning().noquote() << QStringLiteral("InputFilePicker.selectFile => ERROR: ") +
                                    QString::fromUtf8(error.what());
    }
    co_return QString();
}

QCoro::Task<void> InputFilePicker::pickFile()
{
    setFocusFlag();
    // The picker may be gone when the dialog closes, so the guard is checked before any member is
    // read again.
    QPointer<InputFilePicker> alive(this);
    const QString path = co_await selectFile();
    if (!alive || path.isEmpty())
        co_return;
    // Calls a copy, because the owner's answer may be setOptions(), which replaces `_onChanged`
    // while it is still running.
    if (const auto onChanged = _onChanged)
        onChanged(path);
}

#pragma once

#include "common/core/failures/OutsideFailure.h"

#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class ZuIconButton;
class ZuText;

// What the home page shows while no accounting file is connected, centred and scrollable: a
// red cross in a circle, the explanation that the accounting program's database is needed, and
// the button that chooses its file; under it, when a file was found but could not be read,
// why (the link is tried again by itself meanwhile), or which file was found and why it is not
// the accounting program's.
class NotConnectedPanel : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb iconColor = 0xFFF44336;
    static constexpr QRgb textColor = 0xFF9E9E9E;
    static constexpr QRgb buttonColor = 0xFF2196F3;
    static constexpr QRgb reasonColor = 0xFFC62828;

    explicit NotConnectedPanel(std::function<void()> onSelectFile, QWidget *parent = nullptr);

    ZuText *message() const { return _message; }
    ZuIconButton *selectButton() const { return _button; }
    // Why the file found could not be linked, under the button; hidden when there is none.
    ZuText *reason() const { return _reason; }

    // Shows why the last attempt found no usable file: it could not be read (`failure`:
    // locked, damaged, ...), or the file found at `path` is not an accounting file (`refusal`,
    // why, in French); neither hides it.
    void setFailure(std::optional<FailureKind> failure, const QString &refusal = {},
                    const QString &path = {});

    static QString messageText();
    static QString buttonText();
    // "Le fichier de Quarvo Compta trouvé est occupé par un autre programme : ..."
    static QString reasonText(FailureKind failure);
    // "Le fichier trouvé <path> n'est pas un fichier de la base de données du logiciel Quarvo
    // Compta : <refusal>."
    static QString refusalText(const QString &path, const QString &refusal);

private:
    ZuText *_message = nullptr;
    ZuIconButton *_button = nullptr;
    ZuText *_reason = nullptr;
};

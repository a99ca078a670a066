#pragma once

#include "common/core/platform/FileDialogService.h"
#include "common/widgets/input/field/DecoratedField.h"
#include "common/widgets/kit/TextStyle.h"

#include <QCoro/QCoroTask>

#include <functional>

class ZuIcon;
class ZuText;

// The read-only path field of the settings: the path of the accounting program's database
// file, with an open-file button. The button opens the platform's open-file dialog (through
// `dialogs`, which must outlive the picker) on the one type "Fichier de base de données de
// Quarvo Compta" (*.db) and hands a chosen path to `onChanged` only when that file exists.
// The picker never changes the shown path itself: the owner rebuilds it with the path it
// accepted. After the first click the field keeps its focused look. The button is reached by
// Tab and pressed with Space or Enter.
class InputFilePicker : public DecoratedField
{
    Q_OBJECT
public:
    using OnChanged = std::function<void(const QString &path)>;

    InputFilePicker(QString path, OnChanged onChanged, kit::TextStyle textStyle,
                    FileDialogService *dialogs, QWidget *parent = nullptr);

    // The owner's rebuild.
    void setOptions(QString path, OnChanged onChanged, kit::TextStyle textStyle);

    const QString &path() const { return _path; }
    bool focusFlag() const { return _focus; }
    ZuText *pathText() const { return _pathText; }
    ZuIcon *button() const { return _button; }

    // The chosen file's path when it exists; "" when the dialog is cancelled or fails, or the
    // file is missing (failures are printed to the debug output).
    QCoro::Task<QString> selectFile();

    // The file type of the dialog, the field's label and the space around the field.
    static FileTypeGroup fileTypes();
    static QString labelText();
    static constexpr QMargins padding{10, 0, 10, 10};

protected:
    void build() override;

private:
    void setFocusFlag();
    QCoro::Task<void> pickFile();

    QString _path;
    OnChanged _onChanged;
    kit::TextStyle _textStyle;
    FileDialogService *_dialogs = nullptr;
    bool _focus = false;

    ZuText *_pathText = nullptr;
    ZuIcon *_button = nullptr;
};

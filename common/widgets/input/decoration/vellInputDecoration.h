#pragma once

#include "common/widgets/input/decoration/FieldDecoration.h"
#include "common/widgets/input/decoration/InputDecorationTypes.h"

#include <QColor>
#include <QMargins>
#include <QString>

#include <optional>

// The arguments a decoration record is made with; every one may be left out.
struct vellInputDecorationArgs
{
    std::optional<QString> hintText;
    std::optional<QRgb> hintTextColor;
    std::optional<qreal> hintTextSize;
    InputDecorationTypes inputDecorationType = InputDecorationTypes::main;
    std::optional<QString> labelText;
};

// The mutable decoration record of an input control, owned by the control that made it. The
// construction gives every field its default, then applies the style of `inputDecorationType`
// (`setDecorationType`). A style writes only the fields it names, so a second style applied
// over a first keeps the first one's other values; owners that need a clean style make a new
// record. `get` turns the record into the decoration the control draws.
class vellInputDecoration
{
public:
    using Args = vellInputDecorationArgs;

    explicit vellInputDecoration(Args args = {});

    InputDecorationTypes inputDecorationType = InputDecorationTypes::main;
    bool dense = false;
    std::optional<QString> labelText; // "-" means no label
    std::optional<QRgb> labelColor;   // none: the theme's colour
    std::optional<QString> hintText;
    std::optional<QRgb> hintTextColor;
    std::optional<qreal> hintTextSize;
    bool filled = true;
    QRgb fillColor = 0xFFFFFFFF;
    QMargins contentPadding{10, 8, 10, 8};
    InputBorder border = InputBorder::underline(0x8A000000);
    InputBorder focusedBorder = InputBorder::underline(0xFFE040FB);
    InputBorder enabledBorder = InputBorder::underline(0x8A000000);
    std::optional<InputBorder> errorBorder;
    std::optional<QString> errorText; // set by the owning control

    // Writes the values of the current style into the record (only those the style names).
    void setDecorationType();
    // The writers of the three dialog boxes (styles 23, 22 and 21).
    void dialogpassword();
    void dialogchecktextvalid();
    void dialogchecktextunvalid();

    // The decoration of the record: the bare one (`without`) for `none` and `without`.
    FieldDecoration get() const;
    // The bare decoration: hint only, dense, no insets, no border, no label, no error text.
    // Also used for the inner boxes that sit inside an outer decorated frame.
    FieldDecoration without() const;

    // The fill colour a fresh record of `type` has.
    static QRgb freshFillColor(InputDecorationTypes type);
};

#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class SegmentsSelector;

// The yes/no selector: a segment selector over false ("Non", grey thumb 0xFFC8C8C8) and true
// ("Oui", light green thumb 0xFF8BC34A). Stores each new value and reports it.
class SegmentsBooleanSelector : public QWidget
{
    Q_OBJECT
public:
    static constexpr QRgb noThumbColor = 0xFFC8C8C8;
    static constexpr QRgb yesThumbColor = 0xFF8BC34A;

    SegmentsBooleanSelector(bool value, std::function<void(bool)> onChanged,
                            QWidget *parent = nullptr);

    void setOptions(bool value, std::function<void(bool)> onChanged);
    // Shows `value` (the owner's rebuild with the same callback); nothing is reported.
    void setValue(bool value);
    bool value() const { return _value; }
    SegmentsSelector *selector() const;

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();

    bool _value = false;
    std::function<void(bool)> _onChanged;
    QPointer<SegmentsSelector> _selector;
};

/*
 * Wraps a segment selector so that its owner deals in plain bools instead of variants and indexes.
 * Every change of options or value passes through rebuild(), which creates the inner selector once
 * and updates it afterwards. The size comes from the inner selector, which fills this widget.
 */
#include "common/widgets/input/segments/SegmentsBooleanSelector.h"

#include "common/widgets/input/segments/SegmentsSelector.h"

SegmentsBooleanSelector::SegmentsBooleanSelector(bool value, std::function<void(bool)> onChanged,
                                                 QWidget *parent)
    : QWidget(parent)
    , _value(value)
    , _onChanged(std::move(onChanged))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    rebuild();
}

void SegmentsBooleanSelector::setOptions(bool value, std::function<void(bool)> onChanged)
{
    _value = value;
    _onChanged = std::move(onChanged);
    rebuild();
}

SegmentsSelector *SegmentsBooleanSelector::selector() const
{
    return _selector;
}

void SegmentsBooleanSelector::setValue(bool value)
{
    if (value == _value)
        return;
    _value = value;
    rebuild();
}

void SegmentsBooleanSelector::rebuild()
{
    SegmentsSelector::Items items{{false, QStringLiteral("Non"), noThumbColor},
                                  {true, QStringLiteral("Oui"), yesThumbColor}};
    // The value is stored before the report, so the callback already reads the new value(). It may
    // call setValue() with the old one to refuse the change.
    auto onChanged = [this](const QVariant &value, int) {
        _value = value.toBool();
        if (const auto callback = _onChanged)
            callback(_value);
    };
    if (_selector) {
        _selector->setOptions(std::move(items), std::move(onChanged), {}, _value, {});
    } else {
        _selector =
            new SegmentsSelector(std::move(items), std::move(onChanged), {}, _value, {}, this);
        // Focus given to this widget goes on to the inner selector, which handles the keys.
        setFocusProxy(_selector);
    }
    _selector->resize(_selector->sizeHint());
    updateGeometry();
}

QSize SegmentsBooleanSelector::sizeHint() const
{
    return _selector ? _selector->sizeHint() : QSize(0, 0);
}

void SegmentsBooleanSelector::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (_selector)
        _selector->setGeometry(rect());
}

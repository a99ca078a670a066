#pragma once

#include "app/data/customer/CustomerDataSet.h"
#include "app/data/paymentrequest/PaymentRequestModel.h"
#include "common/core/lists/FlagLists.h"

#include <QList>
#include <QWidget>

#include <QCoroTask>

#include <functional>
#include <memory>

class InputTextAutoComplete;
class PaymentRequestEdit;
class ZuInputDateSpanDesktopPicker;
class ZuInputText;

// The body of the edit dialog: what URSSAF needs from the accounting data, read-only (internal
// code, send date, URSSAF reference; customer name and code; invoice number, date, amount,
// advance and balance; the customer's code read off the interface thread, shown once read),
// then the two inputs: the job nature (auto-complete over the job
// natures) and the service period (date span). Each change is written into the request of
// `edit` at once and handed to `onDataChanged`; a rebuild (Pages::rebuildAllChildren, or
// rebuild()) reads the request and the error flags of `edit` again.
class PaymentRequestEditCustomForm : public QWidget
{
    Q_OBJECT
public:
    using OnDataChanged = std::function<void(const PaymentRequestModel &)>;

    PaymentRequestEditCustomForm(std::shared_ptr<PaymentRequestEdit> edit,
                                 OnDataChanged onDataChanged, QWidget *parent = nullptr);
    ~PaymentRequestEditCustomForm() override;

    void rebuild();
    // Ends a date still being typed in the service period, so that the request holds the
    // period the user meant (the span's rule applied) before it is checked.
    void finishTyping();
    // Gives the focus flag to the first flagged field (the job nature, else the start of the
    // service period).
    void focusFirstError();

    const FocusDataList &focusList() const { return _focus; }
    // The read-only fields in form order (code, send date, reference, name, customer code,
    // invoice number, date, amount, advance, balance) and the two inputs.
    const QList<ZuInputText *> &readOnlyFields() const { return _readOnly; }
    InputTextAutoComplete *jobTypeField() const { return _jobType; }
    ZuInputDateSpanDesktopPicker *serviceDatesField() const { return _serviceDates; }

protected:
    bool event(QEvent *event) override;

private:
    // The texts of the read-only fields, in form order.
    QList<QString> readOnlyValues() const;
    // Reads the code of the accounting customer off the interface thread, then shows it.
    QCoro::Task<void> readCustomerCode(AccountingCustomerIdentity customer);
    void changed();
    void setFocusFlag(const QString &name, bool value);
    void rebuildJobType();
    void rebuildServiceDates();

    std::shared_ptr<PaymentRequestEdit> _edit;
    OnDataChanged _onDataChanged;
    FocusDataList _focus;
    CustomerDataSet _customers;
    // The accounting customer's code, once read; "" until then or when it is not found.
    QString _customerCode;

    // What the job nature field shows: the label of the chosen nature, or the text being typed
    // while it spells no label (the field puts back what its owner passes).
    QString _jobTypeText;

    QList<ZuInputText *> _readOnly;
    InputTextAutoComplete *_jobType = nullptr;
    ZuInputDateSpanDesktopPicker *_serviceDates = nullptr;
};

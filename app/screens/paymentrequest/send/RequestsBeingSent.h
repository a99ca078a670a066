#pragma once

#include <QObject>
#include <QSet>

// The payment requests whose send to URSSAF is under way, for the whole application: a request
// is posted at most once at a time, whichever list (the dialog or a dashboard panel) started
// it. The send road claims the request's Id from before the URSSAF call until the answer is
// stored; a second road for the same Id gets no claim and stops. Lists redraw on `changed` so
// that the request's "Envoyer" shows busy everywhere meanwhile. UI thread only.
class RequestsBeingSent : public QObject
{
    Q_OBJECT
public:
    // Holds the claim of one Id for as long as it lives (or until release()). Movable.
    class Claim
    {
    public:
        Claim() = default;
        ~Claim();
        Claim(Claim &&other) noexcept;
        Claim &operator=(Claim &&other) noexcept;
        Claim(const Claim &) = delete;
        Claim &operator=(const Claim &) = delete;

        bool held() const { return _id >= 0; }
        void release();

    private:
        friend class RequestsBeingSent;
        explicit Claim(qint64 id)
            : _id(id)
        {
        }
        qint64 _id = -1;
    };

    static RequestsBeingSent &instance();

    static bool contains(qint64 id);
    // The claim of `id`; an empty claim when `id` is already claimed or is not a stored Id.
    [[nodiscard]] static Claim claim(qint64 id);
    static int count();

signals:
    // `id` was claimed or released.
    void changed(qint64 id);

private:
    RequestsBeingSent() = default;
    void release(qint64 id);

    QSet<qint64> _ids;
};

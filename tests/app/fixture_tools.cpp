// A stand-in for the add-ons library: MainShow records the call on its owner
// and leaves an object of its own for deferred deletion, as a window that
// closes itself would.
#include <QObject>
#include <QVariant>
#include <QWidget>

namespace {

class LeftOver : public QObject {
public:
    explicit LeftOver(QWidget *owner) : owner_(owner) {}
    ~LeftOver() override { owner_->setProperty("fixtureLeftOverDeleted", true); }

private:
    QWidget *owner_;
};

}  // namespace

extern "C" Q_DECL_EXPORT void MainShow(QWidget *owner) {
    owner->setProperty("fixtureMainShowCalls", owner->property("fixtureMainShowCalls").toInt() + 1);
    (new LeftOver(owner))->deleteLater();
}

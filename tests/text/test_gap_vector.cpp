// The statistics' per-paragraph entries live in a gap vector: after any run
// of insertions and removals, anywhere and of any size, it must hold what a
// plain vector given the same edits holds.

#include "text/gap_vector.h"

#include <QRandomGenerator>
#include <QtTest>

#include <vector>

using velto::text::GapVector;

class TestGapVector : public QObject {
    Q_OBJECT

private slots:
    void followsPlainVector_data() {
        QTest::addColumn<int>("spread");  // how far apart edits fall, at most
        QTest::newRow("in one place") << 0;
        QTest::newRow("nearby") << 20;
        QTest::newRow("anywhere") << 100000;
    }

    void followsPlainVector() {
        QFETCH(int, spread);
        QRandomGenerator random(5);
        GapVector<int> gapped;
        std::vector<int> plain(3000, -1);
        gapped.assign(plain.size(), -1);
        int next = 0;
        std::size_t at = 1500;
        for (int step = 0; step < 4000; ++step) {
            const int move = spread > 0 ? random.bounded(-spread, spread + 1) : 0;
            at = std::size_t(std::clamp<qint64>(qint64(at) + move, 0, qint64(plain.size())));
            if (random.bounded(3) == 0 && at < plain.size()) {
                const std::size_t count =
                    std::min<std::size_t>(plain.size() - at, std::size_t(random.bounded(1, 400)));
                plain.erase(plain.begin() + std::ptrdiff_t(at),
                            plain.begin() + std::ptrdiff_t(at + count));
                gapped.erase(at, count);
            } else {
                // Now and then more than the gap holds.
                const std::size_t count = std::size_t(random.bounded(1, step % 97 == 0 ? 5000 : 4));
                plain.insert(plain.begin() + std::ptrdiff_t(at), count, next);
                gapped.insert(at, count, next);
                ++next;
            }
            QCOMPARE(gapped.size(), plain.size());
            for (std::size_t probe : {std::size_t(0), at, plain.size() / 2, plain.size() - 1})
                if (probe < plain.size())
                    QCOMPARE(gapped[probe], plain[probe]);
        }
        for (std::size_t i = 0; i < plain.size(); ++i) QCOMPARE(gapped[i], plain[i]);
        gapped[7] = 42;
        QCOMPARE(gapped[7], 42);
    }
};

QTEST_GUILESS_MAIN(TestGapVector)
#include "test_gap_vector.moc"

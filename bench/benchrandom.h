#pragma once
// A small seeded generator of our own (splitmix64): the same seed gives the
// same database on every machine and library version.

#include <QList>
#include <QStringList>
#include <QtGlobal>

class BenchRandom
{
public:
    explicit BenchRandom(quint64 seed) : m_state(seed) {}

    quint64 next()
    {
        quint64 z = (m_state += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

    // 0 .. count - 1
    int below(int count) { return count <= 0 ? 0 : int(next() % quint64(count)); }
    // low .. high, both included
    int between(int low, int high) { return low + below(high - low + 1); }
    double unit() { return double(next() >> 11) / double(1ULL << 53); }
    bool chance(double probability) { return unit() < probability; }
    // Cents between low and high, as an amount.
    double amount(double low, double high)
    {
        return double(qRound64((low + unit() * (high - low)) * 100.0)) / 100.0;
    }

    const QString &pick(const QStringList &list) { return list.at(below(int(list.size()))); }

    template <typename T> const T &pick(const QList<T> &list)
    {
        return list.at(below(int(list.size())));
    }

private:
    quint64 m_state;
};

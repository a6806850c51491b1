/*
 * Keeps a map from key to position beside two parallel lists, one of keys and one of values. A
 * lookup by key goes through the map to a position in the value list, a lookup by position
 * straight to the list. insert extends all three together, remove closes the gap in the lists and
 * renumbers the map, so the number stored for a key is its place in both lists. The three are
 * public: code that changes one directly must change the others in step.
 */
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// Ordered map by name: keys keep their insertion order, lookups by key or by
// position. A missing key or position yields invalidEntry, which a caller may
// write into without harm (it is reset before it is handed out again).
template <class T>
class Qox_Map
{
public:
    QMap<QString, int> indexMap;
    QStringList keyList;
    QList<T> valueList;
    T invalidEntry;

    int count() const { return valueList.count(); }
    int size() const { return valueList.count(); }
    bool isEmpty() const { return valueList.isEmpty(); }
    bool contains(const QString &key) const { return indexMap.contains(key); }
    int indexOf(const QString &key) const { return indexMap.value(key, -1); }
    QStringList keys() const { return keyList; }
    QString key(int index) const
    {
        return index >= 0 && index < keyList.count() ? keyList.at(index) : QString();
    }

    // Appends a new key or replaces the value of an existing one.
    void insert(const QString &key, const T &value)
    {
        const int index = indexMap.value(key, -1);
        if (index >= 0) {
            valueList[index] = value;
            return;
        }
        // The count is read before the value is appended, so it is the position the value is about
        // to take: the third key gets 2.
        indexMap.insert(key, valueList.count());
        keyList.append(key);
        valueList.append(value);
    }

    void remove(const QString &key)
    {
        const int index = indexMap.value(key, -1);
        if (index < 0)
            return;
        keyList.removeAt(index);
        valueList.removeAt(index);
        // The keys behind the removed one have moved up: with a, b, c, removing b puts c at 1
        // while the map still says 2.
        rebuildIndex();
    }

    void clear()
    {
        indexMap.clear();
        keyList.clear();
        valueList.clear();
    }

    T &value(const QString &key)
    {
        const int index = indexMap.value(key, -1);
        if (index < 0)
            return fallback();
        return valueList[index];
    }
    const T &value(const QString &key) const
    {
        const int index = indexMap.value(key, -1);
        return index < 0 ? invalidEntry : valueList.at(index);
    }
    T &value(int index)
    {
        if (index < 0 || index >= valueList.count())
            return fallback();
        return valueList[index];
    }
    const T &value(int index) const
    {
        return index < 0 || index >= valueList.count() ? invalidEntry : valueList.at(index);
    }
    // Unlike QMap's own operator, this adds nothing for an unknown key: what is written then goes
    // to invalidEntry.
    T &operator[](const QString &key) { return value(key); }
    const T &operator[](const QString &key) const { return value(key); }
    T &operator[](int index) { return value(index); }
    const T &operator[](int index) const { return value(index); }

    bool operator==(const Qox_Map &other) const
    {
        // Order counts: the same pairs inserted in another order are not equal. indexMap follows
        // from keyList and needs no comparison.
        return keyList == other.keyList && valueList == other.valueList;
    }
    bool operator!=(const Qox_Map &other) const { return !(*this == other); }

private:
    T &fallback()
    {
        invalidEntry = T();
        return invalidEntry;
    }
    void rebuildIndex()
    {
        indexMap.clear();
        for (int i = 0; i < keyList.count(); ++i)
            indexMap.insert(keyList.at(i), i);
    }
};

#pragma once
// One block instance's record in the retain file: its parameters in
// descriptor order, 16-bit integers and enumerations as i16, 32-bit integers
// as i32, floats as IEEE-754 single, all big-endian, strings as their 64
// bytes; byte parameters take no room. The record is as long as the type's
// parameter image and lies at the instance's parameter-image offset.

#include <QByteArray>
#include <QString>

class RetainRecord
{
public:
    // The record's length, 0 for a missing instance or a type without
    // parameters.
    static int size(int number);
    // The instance's parameter-image offset.
    static int offset(int number);
    // The instance's number from its address, 0 when it is none of ours.
    static int numberOf(const void *instance);
    static QByteArray build(int number);
    // Empty when bytes (size(number) long) can go into the instance,
    // otherwise what is wrong with them.
    static QString check(int number, const QByteArray &bytes);
    // Writes checked bytes into the instance's parameters.
    static void apply(int number, const QByteArray &bytes);
};

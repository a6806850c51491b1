#pragma once
// Fieldbus blocks of the tests' own: the instance header the client reads and
// a request function answering from the block's fields.

#include "blockabi.h"

#include <QByteArray>

class RuntimeData;

#include <initializer_list>

struct FakeBlock
{
    BlockInstanceHeader header{};
    QByteArray descriptor;
    bool ownLength = false; // report `length` instead of the descriptor's size
    int length = 0;
    int calls = 0;
    QByteArray parameters;
    QByteArray output;   // appended at the record's running length
    int inputBytes = 0;  // taken from the record's running length
    QByteArray input;    // what the last input record brought
    RuntimeData *lockCheck = nullptr; // calls made without its engine lock count
    int unlockedCalls = 0;
};

void fakeRequest(void *instance, BlockRequest *request);
// Type id 0 stands for a block type without a request function.
BlockRequestFunction fakeLookup(void *instance);
// Big-endian words.
QByteArray words(std::initializer_list<int> values);

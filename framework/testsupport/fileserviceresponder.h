#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>

#include <mutex>

class Modbus2Data;

// The device side of the file service, as far as the tests need it:
// function 23, command written at 498, answer read from 499. It takes whole
// Modbus TCP requests (ModbusTestServer's handler) or bare PDUs.
class FileServiceResponder
{
public:
    struct RemoteFile
    {
        QString name;
        QByteArray bytes;
        quint32 time = 0;
        quint16 attributes = 0;
    };

    FileServiceResponder(const QString &user, const QString &password);

    QList<int> commands;           // in the order received
    QList<QPair<int, int>> reads;  // 508: offset, count asked
    QList<QPair<int, int>> writes; // 505: offset, count sent
    QMap<QString, RemoteFile> files;
    QStringList removed;
    QStringList directories;       // 515: in the order asked
    int maxReadBytes = 1 << 16;    // the device sends at most this per 508
    bool truncateItems = false;    // 508 answers announce more than they hold
    bool refuseChangeDir = false;  // 515 answers with an exception
    bool acceptAnonymous = false;  // a login with no user and no password passes
    int failNextLogins = 0;        // so many logins fail whatever they send
    int busyWord = 0;              // 518's answer
    int folderAndRemoveWord = 0;   // 515's and 516's answer (0 done, 1 refused)
    quint32 volumeValue1 = 3;      // 523: the first value of the volume answer
    QList<int> pages;              // 519: in the order selected
    QList<int> erasedPages;        // 521: in the order erased

    // A whole Modbus TCP request in, the frames to send back out.
    QList<QByteArray> operator()(const QByteArray &request);
    // The PDU of a function-23 request in, the answer PDU out.
    QByteArray answerPdu(const QByteArray &pdu);

    std::mutex &mutex() { return m_mutex; }

private:
    Modbus2Data handle(Modbus2Data &data);

    std::mutex m_mutex;
    QString m_expectedUser;
    QString m_expectedPassword;
    QString m_user;
    quint64 m_challenge = 0;
    bool m_loggedIn = false;
    RemoteFile m_upload;
    int m_uploadSize = 0;
    RemoteFile m_download;
    QString m_filter;
    QList<RemoteFile> m_listing;
    int m_listIndex = 0;
};

#pragma once

#include <QObject>
#include <QString>

#include <memory>

class PlotConfig;

// Reads a data-logger CSV file into a frozen PlotConfig: a header line names
// one channel per value column, every later line with a ';' gives a time
// stamp and the columns' samples. Runs in the thread it lives in and reports
// its progress by signals, about 200 value signals per file at most.
//
// The reader trusts nothing in the file: a damaged file (binary data or
// UTF-16 text, a line beyond maxLineLength, a value that is no finite number,
// an impossible date, more samples than a channel or the memory can hold)
// ends the import with a message that names the file and the line, and an
// empty configuration; so does a path that is no regular file.
class CsvReader : public QObject
{
    Q_OBJECT

public:
    // The longest line read; a data logger's lines are far shorter.
    static const int maxLineLength = 1 << 20;
    // The samples one channel can hold.
    static const int maxSamplesPerChannel = 250000000;

    explicit CsvReader(QObject *parent = nullptr);
    ~CsvReader() override;

    // True when the file was read to its end. Ends with signalDone either way.
    bool import(const QString &filePath);
    // Empty, frozen and not sliding.
    void clear();
    // Valid for the life of the reader.
    PlotConfig *plotConfig();
    // Why the last import failed; empty after a successful one.
    QString errorString() const;

signals:
    void signalProgressRange(int minValue, int maxValue);
    void signalProgressValue(int value);
    // Declared for ProgressDialog::connectToThread; the reader sends no steps.
    void signalProgressStep(int value);
    // Only the message of a failed import.
    void signalProgressText(QString text);
    void signalDone(bool success);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

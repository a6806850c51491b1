#pragma once

#include <QObject>
#include <QPrinter>
#include <QString>
#include <QVariant>

class QPainter;

// Prints one document into an A4 PDF file: starts it, and frames every
// sheet that a page producer announces with the header and footer texts,
// their tokens replaced. The file is complete once the printer is destroyed.
class Printer : public QObject
{
    Q_OBJECT

public:
    explicit Printer(QObject *parent = nullptr);
    ~Printer() override;

    void setOrientation(QPrinter::Orientation orientation);
    void setFilePath(const QString &filePath);
    void setHeaderTextLeft(const QString &text);
    void setHeaderTextCenter(const QString &text);
    void setHeaderTextRight(const QString &text);
    void setFooterTextLeft(const QString &text);
    void setFooterTextCenter(const QString &text);
    void setFooterTextRight(const QString &text);
    void setProjectName(const QString &text);
    void setProjectVersion(const QString &text);

    QString headerTextLeft() const;
    QString headerTextCenter() const;
    QString headerTextRight() const;
    QString footerTextLeft() const;
    QString footerTextCenter() const;
    QString footerTextRight() const;

    // Null when the file cannot be replaced or the PDF cannot be begun.
    QPainter *start();
    int pageNumber() const;
    // The text with every token replaced by the current values.
    QString replaceToken(const QString &text) const;

public slots:
    void slotNewPage(QVariant data);

private:
    class Private;
    Private *d;
};

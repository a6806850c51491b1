#pragma once

#include <QWidget>

#include <memory>

class GprintfWidget;

// The debug console window: a pause box, a clear button and the text view.
class GprintfFrame : public QWidget
{
    Q_OBJECT

public:
    explicit GprintfFrame(QWidget *parent = nullptr);
    ~GprintfFrame() override;

    GprintfWidget *view() const;

private slots:
    void on_pause_toggled(bool checked);
    void on_clear_clicked();

private:
    class Private;
    std::unique_ptr<Private> d;
};

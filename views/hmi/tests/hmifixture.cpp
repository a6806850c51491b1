/*
 * Builds a project with its screens in memory, puts an HmiView over it as a main window's central
 * widget, and drives that view with real Qt events. The constructor makes the screens and the
 * window but does not bind them: the view learns of the project when setModel emits the
 * application's signal, and it collects the elements at that moment. The usual order is therefore
 * add, setModel, show and then select or the mouse calls, which map scene points through the
 * view's current transform.
 */
#include "hmifixture.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QtTest>

HmiFixture::HmiFixture(int screens)
{
    // The text element's font, the same wherever the tests run.
    static const bool font =
        QFontDatabase::addApplicationFont(QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) >= 0;
    Q_UNUSED(font)
    for (int i = 0; i < screens; ++i) {
        // The names count from 1, so two screens are Bild 1 and Bild 2. The member screen keeps
        // the first of them and stays null for a count of 0.
        HmiModelBlock *s = addTestScreen(model, QStringLiteral("Bild %1").arg(i + 1));
        if (!screen)
            screen = s;
    }
    // The window first: the view finds it as the main window.
    view = new HmiView(&window);
    window.setCentralWidget(view);
    window.resize(700, 540);
}

HmiModelBlock *HmiFixture::add(int x, int y, int width, int height, const QString &name)
{
    HmiModelBlock *element = addTestElement(model, screen, Text, name);
    element->setItemValue(QStringLiteral("x"), x);
    element->setItemValue(QStringLiteral("y"), y);
    element->setItemValue(QStringLiteral("width"), width);
    element->setItemValue(QStringLiteral("height"), height);
    return element;
}

void HmiFixture::setModel()
{
    emit app()->setModel(&model);
}

bool HmiFixture::show()
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return false;
    // The view limits its centre by the area in sight, which is known only once the window has its
    // real size, so the centring done in the view's constructor is repeated here.
    view->setCenter(QPointF(160, 120));
    return true;
}

void HmiFixture::select(const QList<HmiModelBlock *> &elements)
{
    scene()->clearSelection();
    // The item lookup is used directly, so the elements must already have their items in the
    // scene, which is another reason to call setModel first.
    for (HmiModelBlock *element : elements)
        item(element)->setSelected(true);
}

QPoint HmiFixture::at(const QPointF &scenePoint) const
{
    return view->mapFromScene(scenePoint);
}

void HmiFixture::mouse(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButton button,
                       Qt::MouseButtons buttons)
{
    // The local position keeps its fraction while the global one is rounded: at zoom 2 a scene
    // step of 0.25 is half a pixel and still reaches the view.
    const QPointF local = view->viewportTransform().map(scenePoint);
    QMouseEvent event(type, local, view->viewport()->mapToGlobal(local.toPoint()), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

std::function<int(QDialog *)> typeName(const QString &name, bool *okEnabled)
{
    // The name is captured by value because the handler runs after typeName has returned.
    // okEnabled is a bare pointer, so its target must live until the dialog has been answered.
    return [name, okEnabled](QDialog *dialog) {
        dialog->findChild<QLineEdit *>(QStringLiteral("lineEdit"))->setText(name);
        QPushButton *ok = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"))->button(QDialogButtonBox::Ok);
        if (okEnabled)
            *okEnabled = ok->isEnabled();
        if (ok->isEnabled())
            ok->click();
        return int(QDialog::Rejected);
    };
}

bool isElementCopy(const QString &text)
{
    return text.contains(QLatin1String("<qtf")) && text.contains(QLatin1String("<hmiClipboard>"));
}

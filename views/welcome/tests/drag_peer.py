#!/usr/bin/python3
"""A drag source in a process of its own, for the welcome page's drop tests.

    /usr/bin/python3 drag_peer.py X Y URL [URL ...]

Shows a 120 x 80 window at X, Y on the display and prints "ready" once it is
shown. A mouse press in it starts a drag of the URLs (local files given as
absolute paths, anything else as a URL); when the drag ends it prints
"dropped <action>" and leaves 3 s later, when the target has fetched
the data.
"""

import sys

from PyQt5.QtCore import QMimeData, Qt, QTimer, QUrl
from PyQt5.QtGui import QDrag
from PyQt5.QtWidgets import QApplication, QWidget


class Source(QWidget):
    def __init__(self, urls):
        super().__init__(None, Qt.X11BypassWindowManagerHint)
        self.urls = urls

    def showEvent(self, event):
        super().showEvent(event)
        QTimer.singleShot(100, lambda: print("ready", flush=True))

    def mousePressEvent(self, event):
        data = QMimeData()
        data.setUrls(self.urls)
        drag = QDrag(self)
        drag.setMimeData(data)
        action = drag.exec_(Qt.CopyAction | Qt.MoveAction | Qt.LinkAction, Qt.CopyAction)
        print("dropped", int(action), flush=True)
        # The target fetches the data after the drop: the source serves it
        # a little longer.
        QTimer.singleShot(3000, QApplication.instance().quit)


def main():
    app = QApplication(sys.argv[:1])
    x, y = int(sys.argv[1]), int(sys.argv[2])
    urls = [QUrl.fromLocalFile(a) if a.startswith("/") else QUrl(a) for a in sys.argv[3:]]
    source = Source(urls)
    source.setGeometry(x, y, 120, 80)
    source.show()
    # Never left hanging when the test gives up.
    QTimer.singleShot(60000, app.quit)
    sys.exit(app.exec_())


if __name__ == "__main__":
    main()

#include "app/main_window.h"

#include <QLabel>

namespace app {

MainWindow::MainWindow(const QString& dataFolder, QWidget* parent)
    : QMainWindow(parent), m_dataFolder(dataFolder) {
  setWindowTitle(QStringLiteral("Rivlet-Duo"));
  auto* label = new QLabel(QStringLiteral("Rivlet-Duo"), this);
  label->setAlignment(Qt::AlignCenter);
  setCentralWidget(label);
  resize(800, 600);
}

}  // namespace app

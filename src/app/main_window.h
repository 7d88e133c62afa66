// The program's main window. It owns the match driver and wires the table,
// the menus and the records together.
#pragma once

#include <QMainWindow>

namespace app {

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  explicit MainWindow(const QString& dataFolder, QWidget* parent = nullptr);

  const QString& dataFolder() const { return m_dataFolder; }

 private:
  QString m_dataFolder;
};

}  // namespace app

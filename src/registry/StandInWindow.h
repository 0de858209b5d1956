#pragma once

#include <QMainWindow>
#include <memory>

namespace ardeno::db {
class Connection;
class Query;
} // namespace ardeno::db

namespace ardeno::registry {

// Temporary main window: the product list of the store database, sorted by description. It gives way
// to the product registry window.
class StandInWindow : public QMainWindow
{
    Q_OBJECT
public:
    StandInWindow(db::Connection* connection, const QString& login, QWidget* parent = nullptr);
    ~StandInWindow() override;

private:
    std::unique_ptr<db::Query> m_products;
};

} // namespace ardeno::registry

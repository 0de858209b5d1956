#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

namespace ardeno::db {

// A dataset filter such as "Ativo = 'S'" or "descricao is not null and (qt > 0 or tipo <> 'X')".
// Operators: = <> != < > <= >=, LIKE (% and _), IS [NOT] NULL, AND, OR, NOT, parentheses; operands are
// field names (optionally in [brackets]), 'text', numbers and NULL. A text compared with '=' that ends
// in '*' matches by prefix.
class FilterExpression
{
public:
    using ValueOf = std::function<QVariant(const QString& field)>;
    struct Node;

    static FilterExpression parse(const QString& text); // raises db::Error on a syntax error
    bool matches(const ValueOf& valueOf, bool caseInsensitive) const;

private:
    std::shared_ptr<const Node> m_root;
};

} // namespace ardeno::db

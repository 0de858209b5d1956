/*
 * Computes stock positions at a past date into a work table on the closings connection. The
 * products are copied first, with one INSERT … SELECT when that connection can read the store
 * database on the same server, otherwise read through the store connection and inserted in
 * batches. The sums of entries and exits after the date are then loaded, via a session temporary
 * table, into qtentradas and qtsaidas. Finally quantestoque is derived from those columns. compute
 * wraps all steps in a db::runUnit and, when a progress function is set, a monitor that can cancel
 * long statements. Both the progress function and the monitor read m_step, which step() updates
 * before each phase.
 */
#include "reports/position/PosicaoEstoqueCalculo.h"

#include "db/ReadMonitor.h"
#include "db/SqlText.h"
#include "db/Unit.h"

#include <optional>

using namespace Qt::StringLiterals;

namespace ardeno::reports {

namespace {

// The groups of one movement statement, kept by the session while they are applied.
const QString kGroups = u"virtualestoque_grupos"_s;

// The text columns of the work table are narrower than the store's: longer texts are cut.
constexpr int kDescricao = 50;
constexpr int kNcm = 8;

// A null value gives a null string rather than its variant text; a 60-character description keeps
// its first 50.
QString cut(const QVariant& value, int width)
{
    return value.isNull() ? QString() : value.toString().left(width);
}

} // namespace

// The entry and exit queries are held by reference, so they must outlive this object. Only their
// DataCorte parameter is set here.
PosicaoEstoqueCalculo::PosicaoEstoqueCalculo(db::Connection& store, db::Connection& closings,
                                             db::Query& tbEntrada, db::Query& tbSaida)
    : m_store(store)
    , m_closings(closings)
    , m_entrada(tbEntrada)
    , m_saida(tbSaida)
{
    m_closings.useLocalWorkTable(tableName());
}

void PosicaoEstoqueCalculo::empty()
{
    // Runs at the start of each attempt and again after a cancel.
    m_closings.execute(u"TRUNCATE TABLE "_s + tableName());
}

namespace {

// Keeps the window served while one long statement of the computation runs, and lets its "Cancelar"
// stop that statement on the server: the progress answer is asked again every few milliseconds with
// the step in progress.
class StepMonitor : public db::ReadMonitor
{
public:
    // Keeps references to the progress function and to m_step, so every poll asks about the step
    // in progress. It must not outlive the calculation that created it.
    StepMonitor(const PosicaoEstoqueCalculo::Progress& progress, const QString& step)
        : m_progress(progress)
        , m_step(step)
    {}
    void started(const QString& /*statement*/) override {}
    // A false answer cancels the statement, and compute turns db::ReadCancelledError into a
    // cancelled result.
    bool progress(qint64 /*rowsRead*/) override { return m_progress(m_step); }
    void finished() override {}
    bool servesWhileWaiting() const override { return true; }
    bool watchesEveryStatement() const override { return true; }

private:
    const PosicaoEstoqueCalculo::Progress& m_progress;
    const QString& m_step;
};

} // namespace

bool PosicaoEstoqueCalculo::step(const QString& text)
{
    m_step = text;
    // With no progress function, every step goes on.
    return !m_progress || m_progress(text);
}

PosicaoEstoqueCalculo::Result PosicaoEstoqueCalculo::compute(const QDate& date, const QDate& today)
{
    Result result;
    try {
        // Declared inside the try so the monitor is gone before the table is emptied after a
        // cancel.
        std::optional<db::ScopedReadMonitor> watch;
        if (m_progress)
            watch.emplace(std::make_shared<StepMonitor>(m_progress, m_step));
        // Each attempt starts by emptying the work table: one the server picks as a conflict's victim, or
        // one whose session was lost on the way (the rows went with it), starts over.
        result = db::runUnit(
            m_closings, u"calcular a posição do estoque"_s, [&] { return computeSteps(date, today); },
            db::UnitKind::RebuildsWorkTables);
    } catch (const db::ReadCancelledError&) {
        // The cancel raised by the monitor and a false step() both leave the result marked
        // cancelled.
        result.cancelled = true;
    }
    // Emptied once the watch is gone, so that the cancelling answer cannot stop this statement too.
    if (result.cancelled)
        empty();
    return result;
}

PosicaoEstoqueCalculo::Result PosicaoEstoqueCalculo::computeSteps(const QDate& date, const QDate& today)
{
    Result result;
    // Returns the partial result marked cancelled. Every check below exits through it.
    const auto stop = [&] {
        result.cancelled = true;
        return result;
    };
    // Rendered once as SQL literals and spliced into every product row.
    const QString dateText = db::sql::literal(date);
    const QString todayText = db::sql::literal(today);

    if (!step(u"Limpando a tabela de trabalho"_s))
        return stop();
    empty();

    if (!step(u"Copiando os produtos"_s))
        return stop();
    // Products must be in the table before the movements, since the movements update work rows by
    // code.
    result.copiedOnServer = productsOnServer();
    if (result.copiedOnServer)
        copyProductsOnServer(dateText, todayText);
    else if (!copyProductsInBatches(dateText, todayText))
        return stop();

    if (!step(u"Somando as entradas depois da data"_s))
        return stop();
    // Closed first so that applyMovements reopens the query with the new DataCorte.
    m_entrada.close();
    m_entrada.setParam(u"DataCorte"_s, date);
    if (!applyMovements(m_entrada, u"totalentrada"_s, u"qtentradas"_s, true))
        return stop();

    if (!step(u"Somando as saídas depois da data"_s))
        return stop();
    m_saida.close();
    m_saida.setParam(u"DataCorte"_s, date);
    if (!applyMovements(m_saida, u"totalSaida"_s, u"qtsaidas"_s, false))
        return stop();

    if (!step(u"Calculando a posição na data"_s))
        return stop();
    // Walks back from the current stock: quantidade 10, entries 4 and exits 1 after the date give
    // 10 - 4 + 1 = 7.
    const QString position = positionExpression();
    // Counted before the UPDATE, while negative positions can still be seen.
    result.negatives =
        m_closings.selectValue(u"SELECT COUNT(*) FROM "_s + tableName() + u" WHERE "_s + position + u" < 0"_s)
            .toInt();
    // When the store database is negativeMarkerDatabase(), negative positions are written as 2;
    // otherwise the negative value is kept.
    const QString negative =
        m_store.database() == negativeMarkerDatabase() ? u"2"_s : u"("_s + position + u")"_s;
    m_closings.execute(u"UPDATE "_s + tableName() + u" SET quantestoque = IF("_s + position + u" < 0, "_s +
                       negative + u", "_s + position + u")"_s);
    return result;
}

QString PosicaoEstoqueCalculo::positionExpression() const
{
    return u"IFNULL(quantidade, 0) - IFNULL(qtentradas, 0) + IFNULL(qtsaidas, 0)"_s;
}

bool PosicaoEstoqueCalculo::productsOnServer()
{
    // A forced Server or Batches choice skips the probe.
    if (m_copy != Copy::Automatic)
        return m_copy == Copy::Server;
    const db::ConnectionParams& a = m_store.params();
    const db::ConnectionParams& b = m_closings.params();
    // Equal non-empty sockets match whatever the host. With both sockets empty, the host and the
    // port must both match.
    const bool sameServer =
        a.unixSocket == b.unixSocket && (!a.unixSocket.isEmpty() || (a.host == b.host && a.port == b.port));
    if (!sameServer || m_store.database().isEmpty())
        return false;
    try {
        // A LIMIT 0 select reads no rows; it only checks that the closings account can see the
        // store's produto table.
        m_closings.select(u"SELECT CodigoProduto FROM "_s + db::sql::identifier(m_store.database()) +
                          u".produto LIMIT 0"_s);
        return true;
    } catch (const db::Error&) {
        return false; // the closings account cannot read the store database
    }
}

void PosicaoEstoqueCalculo::copyProductsOnServer(const QString& date, const QString& today)
{
    // Negative stock becomes 0, the description is upper-cased and cut to 50, and the unit is
    // always 'UN'. The batch path applies the same rules.
    m_closings.execute(
        u"INSERT INTO "_s + tableName() +
        u" (codigo, codigogrupo, descricao, quantidade, un, custo, ncm, cest, cst, cfop, csosn, tipo, "
        u"datareferencia, datacricao) SELECT CodigoProduto, CodigoGrupo, LEFT(UPPER(Descricao), 50), "
        u"IF(Quantidade > 0, Quantidade, 0), 'UN', PrecoCusto, LEFT(ncm, 8), LEFT(cest, 10), LEFT(cst, 4), "
        u"LEFT(cfop, 4), LEFT(cson, 4), 'A', "_s +
        date + u", "_s + today + u" FROM "_s + db::sql::identifier(m_store.database()) + u".produto"_s);
}

bool PosicaoEstoqueCalculo::copyProductsInBatches(const QString& date, const QString& today)
{
    // Reads every product through the store connection, then writes them through the closings
    // connection.
    db::Query produtos(&m_store);
    produtos.setSql(u"SELECT CodigoProduto, CodigoGrupo, Descricao, Quantidade, PrecoCusto, ncm, cest, cst, "
                    u"cfop, cson FROM produto"_s);
    produtos.open();
    const auto value = [&](int row, int column) { return produtos.value(row, column); };
    const bool done = insertBatches(
        u"INSERT INTO "_s + tableName() +
            u" (codigo, codigogrupo, descricao, quantidade, un, custo, ncm, cest, cst, cfop, csosn, tipo, "
            u"datareferencia, datacricao) VALUES "_s,
        produtos.rowCount(), [&](int row) {
            const QVariant quantidade = value(row, 3);
            // A null quantity counts as 0 and negatives are clamped to 0, as in the server copy.
            const double stock = quantidade.isNull() ? 0.0 : quantidade.toDouble();
            return u"("_s + db::sql::literal(value(row, 0)) + u", "_s + db::sql::literal(value(row, 1)) +
                   u", "_s + m_closings.quote(cut(value(row, 2), kDescricao).toUpper()) + u", "_s +
                   db::sql::literal(stock > 0 ? stock : 0.0) + u", 'UN', "_s +
                   db::sql::literal(value(row, 4)) + u", "_s + m_closings.quote(cut(value(row, 5), kNcm)) +
                   u", "_s + m_closings.quote(cut(value(row, 6), 10)) + u", "_s +
                   m_closings.quote(cut(value(row, 7), 4)) + u", "_s +
                   m_closings.quote(cut(value(row, 8), 4)) + u", "_s +
                   m_closings.quote(cut(value(row, 9), 4)) + u", 'A', "_s + date + u", "_s + today + u")"_s;
        });
    produtos.close();
    return done;
}

// Each statement is head plus up to m_batchRows value tuples joined by commas. With m_batchRows
// 500 and 1200 rows, three statements of 500, 500 and 200 are sent. Progress is asked after the
// first two only, so a stop leaves the rows already sent, which compute empties on cancel.
bool PosicaoEstoqueCalculo::insertBatches(const QString& head, int rowCount,
                                          const std::function<QString(int)>& rowValues)
{
    QString statement;
    int inBatch = 0;
    for (int row = 0; row < rowCount; ++row) {
        statement += (inBatch == 0 ? head : u","_s) + rowValues(row);
        if (++inBatch == m_batchRows || row + 1 == rowCount) {
            m_closings.execute(statement);
            statement.clear();
            inBatch = 0;
            if (row + 1 < rowCount &&
                !step(u"Gravando %1 de %2"_s.arg(QString::number(row + 1), QString::number(rowCount))))
                return false;
        }
    }
    return true;
}

bool PosicaoEstoqueCalculo::applyMovements(db::Query& groups, const QString& totalField,
                                           const QString& column, bool withNcm)
{
    // The temporary table belongs to the session. It is emptied before and after use, so earlier
    // rows never leak into this sum.
    groups.open();
    m_closings.execute(
        u"CREATE TEMPORARY TABLE IF NOT EXISTS "_s + kGroups +
        u" (codigo DOUBLE, produto VARCHAR(50), ncm VARCHAR(8), total DOUBLE, KEY (codigo))"_s);
    m_closings.execute(u"TRUNCATE TABLE "_s + kGroups);
    const int code = groups.fieldIndex(u"codigoproduto");
    const int produto = groups.fieldIndex(u"produto");
    // Exits carry no ncm, and -1 writes NULL in that column.
    const int ncm = withNcm ? groups.fieldIndex(u"ncm") : -1;
    const int total = groups.fieldIndex(totalField);
    const bool done =
        insertBatches(u"INSERT INTO "_s + kGroups + u" (codigo, produto, ncm, total) VALUES "_s,
                      groups.rowCount(), [&](int row) {
                          return u"("_s + db::sql::literal(groups.value(row, code)) + u", "_s +
                                 m_closings.quote(cut(groups.value(row, produto), kDescricao)) + u", "_s +
                                 (ncm < 0 ? u"NULL"_s : m_closings.quote(cut(groups.value(row, ncm), kNcm))) +
                                 u", "_s + db::sql::literal(groups.value(row, total)) + u")"_s;
                      });
    groups.close();
    // A stop during the inserts skips both statements that touch the work table.
    if (!done)
        return false;
    // The work row of each product takes its sum; a product without one gets a row of its own with the
    // item's description.
    m_closings.execute(u"UPDATE "_s + tableName() + u" v JOIN "_s + kGroups +
                       u" g ON v.codigo = g.codigo SET v."_s + column + u" = g.total"_s);
    // Adds rows only for codes with no work row, detected by the LEFT JOIN's missing v.id.
    // Products already updated above are not duplicated.
    m_closings.execute(u"INSERT INTO "_s + tableName() + u" (codigo, descricao, ncm, un, "_s + column +
                       u") SELECT g.codigo, g.produto, g.ncm, 'UN', g.total FROM "_s + kGroups +
                       u" g LEFT JOIN "_s + tableName() + u" v ON v.codigo = g.codigo WHERE v.id IS NULL"_s);
    m_closings.execute(u"TRUNCATE TABLE "_s + kGroups);
    return true;
}

} // namespace ardeno::reports

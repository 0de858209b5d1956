// A product's save while the chain's management server is away: the row and its copy request for the
// management database in one unit of work (CentralCopy::queue), as the product form stores them, and the
// copy forwarder woken (sendNow). The copy waits in the outbox; the save does not wait for the server
// (target: each save under 1000 ms, about the floor). The floor is the same save without the copy request
// and without a forwarder. Away two ways: stopped (its port refuses the connection) and silent (the
// connection is taken and nothing ever answers, as from a server behind a broken link).
//   bench_central_copy CLIENT_INI DATABASE [SAVES]
#include "BenchLayer.h"
#include "db/Query.h"
#include "db/Unit.h"
#include "product/CentralCopy.h"
#include "product/ProductEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <arpa/inet.h>
#include <cstdio>
#include <memory>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

using namespace Qt::StringLiterals;
using namespace ardeno;
using product::CentralCopy;
using product::CopyForwarder;
using product::ProductEditor;

namespace {

// A socket on 127.0.0.1 (a port of the kernel's choice) that listens or only holds its port: the server
// that never answers (the kernel completes the connection, nobody reads it) or the stopped one.
class LoopbackPort
{
public:
    explicit LoopbackPort(bool listening)
        : m_socket(::socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        auto* generic = reinterpret_cast<sockaddr*>(&address);
        if (m_socket < 0 || ::bind(m_socket, generic, size) != 0 ||
            ::getsockname(m_socket, generic, &size) != 0 || (listening && ::listen(m_socket, 64) != 0))
            m_port = 0;
        else
            m_port = ntohs(address.sin_port);
    }
    ~LoopbackPort()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    LoopbackPort(const LoopbackPort&) = delete;
    LoopbackPort& operator=(const LoopbackPort&) = delete;
    int port() const { return m_port; }

private:
    int m_socket;
    int m_port = 0;
};

struct Figures
{
    std::vector<double> ms;
};

double percentile(std::vector<double> v, double share)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())))];
}

void print(const char* mode, const Figures& f)
{
    std::printf("  %-36s saves %4zu | p50 %7.1f ms, p99 %7.1f ms, max %7.1f ms\n", mode, f.ms.size(),
                percentile(f.ms, 0.5), percentile(f.ms, 0.99), percentile(f.ms, 1.0));
    std::fflush(stdout);
}

// `saves` saves of products 900001 on, each timed from the unit's start to the forwarder woken; without a
// forwarder, the floor's saves (no copy request).
Figures measure(db::Connection& store, int saves, CopyForwarder* forwarder)
{
    Figures f;
    for (int i = 0; i < saves; ++i) {
        const int code = 900001 + (i % 50);
        const QString barcode = u"789%1"_s.arg(code, 10, 10, QLatin1Char('0'));
        QElapsedTimer took;
        took.start();
        db::runUnit(store, u"gravar o produto"_s, [&] {
            store.execute(
                u"REPLACE INTO produto (controle, CodigoProduto, Descricao, UN, codigoquelvo, codigofilial, "
                "filial, ncm, codbarra) VALUES (%1, %1, 'PRODUTO %2', 'UN', '7', 7, 'LOJA SETE', '90031100', "
                "'%3')"_s.arg(code)
                    .arg(i)
                    .arg(barcode));
            if (forwarder) {
                db::Query product(&store);
                product.setSql(u"select * from produto where CodigoProduto = "_s + QString::number(code));
                product.open();
                CentralCopy::queue(store, ProductEditor::copiedProduct(product), u"Loja Bench"_s);
            }
        });
        if (forwarder)
            forwarder->sendNow();
        f.ms.push_back(static_cast<double>(took.nsecsElapsed()) / 1e6);
    }
    return f;
}

} // namespace

int main(int argc, char** argv)
{
    const QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s CLIENT_INI DATABASE [SAVES]\n", argv[0]);
        return 2;
    }
    const bench::Server server = bench::readServer(QString::fromLocal8Bit(argv[1]));
    const QString database = QString::fromLocal8Bit(argv[2]);
    const int saves = argc > 3 ? std::max(1, QString::fromLocal8Bit(argv[3]).toInt()) : 200;
    try {
        db::Connection store(u"MyConnection1"_s);
        store.setParams(bench::layerParams(server, database));
        store.connect();
        const auto clear = [&] {
            store.execute(u"DELETE FROM copiacadastrogeral"_s);
            store.execute(u"DELETE FROM produto WHERE CodigoProduto > 900000"_s);
        };
        clear();
        std::printf(
            "central copy: a product's save with its copy request while the management server is away "
            "(target: each under 1000 ms, about the floor), %d saves per row\n",
            saves);
        print("floor (no copy request, no forwarder)", measure(store, saves, nullptr));
        for (const bool silent : {false, true}) {
            const LoopbackPort away(silent);
            app::Settings settings;
            settings.LOCAL = {server.port, server.host, database, server.user, server.password};
            settings.GERENCIA = {away.port(), u"127.0.0.1"_s, u"gerencia"_s, server.user, server.password};
            Figures figures;
            {
                CopyForwarder forwarder(settings);
                figures = measure(store, saves, &forwarder);
            }
            print(silent ? "management server silent" : "management server stopped", figures);
            clear();
        }
    } catch (const db::Error& e) {
        std::fprintf(stderr, "%s\n", e.message().toUtf8().constData());
        return 1;
    }
    return 0;
}

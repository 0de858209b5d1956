#!/usr/bin/env bash
# Writes an Admin.ini for the demo databases from a server's client.ini (see dbserver.sh).
set -euo pipefail
client=$1
out=$2
port=$(sed -n 's/^PORTA=//p' "$client")
user=$(sed -n 's/^USUARIO=//p' "$client")
pass=$(sed -n 's/^SENHA=//p' "$client")
umask 077
cat >"$out" <<INI
[LOCAL]
PORTA=$port
SERVIDOR=127.0.0.1
BANCO=rivozivevi
USUARIO=$user
SENHA=$pass
SENHAALTERACAOPRODUTO=S
CONTROLAALTERACAOESTOQUE=N

[LOJA]
PORTA=$port
SERVIDOR=127.0.0.1
BANCO=lojaestoque
TABELAESTOQUE=estoque
USUARIO=$user
SENHA=$pass

[GERENCIA]
PORTA=$port
SERVIDOR=127.0.0.1
BANCO=gerenciamento
USUARIO=$user
SENHA=$pass

[TARSIO]
PORTA=$port
SERVIDOR=127.0.0.1
BANCO=tarsioestoque
TABELA=estoque
USUARIO=$user
SENHA=$pass

[GERAL]
EMAILALTERAESTOQUE=N
INI

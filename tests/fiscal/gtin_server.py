#!/usr/bin/python3
"""A stand-in for the GTIN registry's web service, for the tests: HTTPS on 127.0.0.1 with a free port
(scripts/ports.py), a client certificate required (signed by the test CA), canned retConsGTIN answers by
GTIN.

usage: gtin_server.py CERT KEY CA   -- prints the port on the first line of stdout.
"""
import os
import re
import ssl
import sys
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

# The throwaway servers' ports (below the kernel's ephemeral range) come from scripts/ports.py.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
from ports import listen_on_free_port  # noqa: E402

ENVELOPE = ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body>'
            '<ccgConsGTINResponse xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/ccgConsGtin"><nfeResultMsg>'
            '<retConsGTIN versao="1.00" xmlns="http://www.portalfiscal.inf.br/nfe">'
            '<verAplic>SVRS202401</verAplic><cStat>{cstat}</cStat><xMotivo>{motivo}</xMotivo>'
            '<dhResp>2024-05-10T14:05:00-03:00</dhResp>{found}'
            '</retConsGTIN></nfeResultMsg></ccgConsGTINResponse></soap:Body></soap:Envelope>')

FOUND = ('<GTIN>{gtin}</GTIN><tpGTIN>13</tpGTIN><xProd>ARMACAO OCULOS ACETATO PRETO</xProd>'
         '<NCM>90031100</NCM><CEST>2806300</CEST><CEST>2806400</CEST>')


def answer(gtin):
    if gtin in ('7891000100103', '7891000999993'):
        return ENVELOPE.format(cstat='9490', motivo='Consulta realizada com sucesso',
                               found=FOUND.format(gtin=gtin))
    if gtin == '7890000000017':
        return ENVELOPE.format(cstat='9494', motivo='Rejeição: GTIN não encontrado no Cadastro Centralizado de GTIN',
                               found='')
    return ENVELOPE.format(cstat='9491', motivo='Rejeição: GTIN inválido', found='')


class Handler(BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', '0'))).decode('utf-8')
        match = re.search(r'<GTIN>(.*?)</GTIN>', body)
        gtin = match.group(1) if match else ''
        if gtin == '7891000999993':
            time.sleep(4)  # slower than the client's time-out
        data = answer(gtin).encode('utf-8')
        self.send_response(200)
        self.send_header('Content-Type', 'application/soap+xml; charset=utf-8')
        self.send_header('Content-Length', str(len(data)))
        self.end_headers()
        try:
            self.wfile.write(data)
        except OSError:
            pass

    def log_message(self, *args):
        pass


def main():
    cert, key, ca = sys.argv[1:4]
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    context.load_verify_locations(ca)
    context.verify_mode = ssl.CERT_REQUIRED
    server, port = listen_on_free_port(lambda port: ThreadingHTTPServer(('127.0.0.1', port), Handler))
    server.daemon_threads = True
    server.socket = context.wrap_socket(server.socket, server_side=True)
    print(port, flush=True)
    server.serve_forever()


if __name__ == '__main__':
    main()

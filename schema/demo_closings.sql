-- Ardeno: demo data for the stock-closings database.
--
-- Month-end stock closings of the 300 demo products of demo.sql for the
-- last four months, and the first transfer numbers. Dates are relative to
-- the day of loading.
--
-- Load after closings.sql. The tables filled here are emptied first, so
-- the file can be loaded again.

SET NAMES utf8mb4;

-- The demo product list comes from demo_products.sql, sent first in the same session.

-- ----------------------------------------------------------------------
-- Month-end closings: one row per product and month, at 23:30 on the last
-- day of each of the four previous months.
-- ----------------------------------------------------------------------
TRUNCATE TABLE `estoque`;
INSERT INTO `estoque` (`Codigoproduto`, `Quantidade`, `codigofilial`, `custo`, `preco`, `Data`, `Fechada`, `descricao`, `Hora`)
SELECT p.`n`,
       GREATEST(p.`quantidade` + MOD(p.`n` * m.`seq` * 7, 9) - 2, 0),
       1, p.`custo`, p.`preco`,
       LAST_DAY(CURDATE() - INTERVAL m.`seq` MONTH), 'S', LEFT(p.`descricao`, 100), '23:30:00'
FROM `seq_1_to_4` m
CROSS JOIN `demo_prod` p
ORDER BY m.`seq` DESC, p.`n`;

-- ----------------------------------------------------------------------
-- Transfer numbers already drawn by the demo transfers
-- ----------------------------------------------------------------------
TRUNCATE TABLE `numerotransferencia`;
INSERT INTO `numerotransferencia` (`codigonota`, `dataprocessamento`) VALUES
(1, TIMESTAMP(CURDATE() - INTERVAL 45 DAY, '10:05:00')),
(2, TIMESTAMP(CURDATE() - INTERVAL 20 DAY, '15:35:00')),
(3, TIMESTAMP(CURDATE() - INTERVAL 7 DAY, '11:00:00'));

DROP TEMPORARY TABLE IF EXISTS `demo_prod`;
DROP TEMPORARY TABLE IF EXISTS `demo_marca`;
DROP TEMPORARY TABLE IF EXISTS `demo_tpl`;

-- Ardeno: stock database of the sibling product.
--
-- An alternative source of stock closings, with the same layout as the
-- closings table of the stock-closings database. Loading this file drops
-- and recreates the table.

SET NAMES utf8mb4;

DROP TABLE IF EXISTS `estoque`;
CREATE TABLE `estoque` (
  `Controle` INT NOT NULL AUTO_INCREMENT,
  `Codigoproduto` DOUBLE NULL DEFAULT NULL,
  `Quantidade` DOUBLE NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `custo` DOUBLE NULL DEFAULT NULL,
  `preco` DOUBLE NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `Fechada` VARCHAR(3) NULL DEFAULT NULL,
  `descricao` VARCHAR(100) NULL DEFAULT NULL,
  `Hora` TIME NULL DEFAULT NULL,
  PRIMARY KEY (`Controle`),
  KEY `idx_estoque_codigoproduto` (`Codigoproduto`, `Data`),
  KEY `idx_estoque_data` (`Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

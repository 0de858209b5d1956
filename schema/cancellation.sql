-- Ardeno: working database of the transfer cancellation.
--
-- The cancellation window drops and rebuilds both tables from the stores'
-- transfer rows on every search (each row carries in `loja` the database
-- name of the store it came from). This file only makes them exist, empty,
-- before the first search. Loading it drops and recreates both tables.

SET NAMES utf8mb4;

-- Transfer headers of one service order, gathered from every store.
DROP TABLE IF EXISTS `transferenciatemp`;
CREATE TABLE `transferenciatemp` (
  `Codigonota` INT NULL DEFAULT NULL,
  `Os` VARCHAR(10) NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `origem` VARCHAR(10) NULL DEFAULT NULL,
  `CodigoFornecedor` DOUBLE NULL DEFAULT NULL,
  `NomeFornecedor` VARCHAR(50) NULL DEFAULT NULL,
  `NomeFuncionario` VARCHAR(50) NULL DEFAULT NULL,
  `Valor` DOUBLE NULL DEFAULT NULL,
  `loja` VARCHAR(12) NULL DEFAULT NULL,
  KEY `idx_transferenciatemp_os` (`Os`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

-- Transfer items of the same service order, gathered from every store.
DROP TABLE IF EXISTS `itenstransferenciatemp`;
CREATE TABLE `itenstransferenciatemp` (
  `Contador` INT NULL DEFAULT NULL,
  `Codigonota` DOUBLE NULL DEFAULT NULL,
  `Os` VARCHAR(10) NULL DEFAULT NULL,
  `Data` DATE NULL DEFAULT NULL,
  `origem` VARCHAR(10) NULL DEFAULT NULL,
  `Codigoproduto` DOUBLE NULL DEFAULT NULL,
  `Qt` DOUBLE NULL DEFAULT NULL,
  `Produto` VARCHAR(50) NULL DEFAULT NULL,
  `Preco` DOUBLE NULL DEFAULT NULL,
  `loja` VARCHAR(12) NULL DEFAULT NULL,
  KEY `idx_itenstransferenciatemp_os` (`Os`, `Data`)
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

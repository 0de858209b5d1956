-- Ardeno: management database schema.
--
-- The chain's central product list: one row per commercial bar code,
-- inserted or updated by every qualifying product save in a store.
-- Loading this file drops and recreates the table.

SET NAMES utf8mb4;

DROP TABLE IF EXISTS `produto`;
CREATE TABLE `produto` (
  `controle` INT NOT NULL AUTO_INCREMENT,
  `CodigoProduto` DOUBLE NULL DEFAULT NULL,
  `Descricao` VARCHAR(100) NULL DEFAULT NULL,
  `ncm` VARCHAR(8) NULL DEFAULT NULL,
  `un` VARCHAR(6) NULL DEFAULT NULL,
  `codbarra` VARCHAR(15) NULL DEFAULT NULL,
  `codbarratrib` VARCHAR(15) NULL DEFAULT NULL,
  `codbarrainterno` VARCHAR(15) NULL DEFAULT NULL,
  `cest` VARCHAR(7) NULL DEFAULT NULL,
  `codigofilial` DOUBLE NULL DEFAULT NULL,
  `filial` VARCHAR(50) NULL DEFAULT NULL,
  `datauniao` DATE NULL DEFAULT NULL,
  `horauniao` TIME NULL DEFAULT NULL,
  `dataprocessamento` DATETIME NULL DEFAULT NULL,
  PRIMARY KEY (`controle`),
  KEY `idx_produto_codbarra` (`codbarra`),
  KEY `idx_produto_codigoproduto` (`CodigoProduto`),
  KEY `idx_produto_descricao` (`Descricao`(50))
) ENGINE=InnoDB DEFAULT CHARSET=utf8mb4 COLLATE=utf8mb4_unicode_ci;

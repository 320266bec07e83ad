-- The data both sides of the comparison read: 10 000 patients with every column of the
-- patient list filled, names with accents as a practice has them.
INSERT INTO gm_pacientes (HISTORIA, NOMBRE, APP1, APP2, APELLIDOS, APPNOM, DNI, FNACI, SEXO,
                          TELEFONO, MOVIL, POBLACION, LOPD)
SELECT seq, CONCAT('NOMBRE', seq), 'GARCÍA', 'LÓPEZ', 'GARCÍA LÓPEZ',
       CONCAT('GARCÍA LÓPEZ, NOMBRE', seq), CONCAT(LPAD(seq, 8, '0'), 'X'),
       DATE('1940-01-01') + INTERVAL (seq * 7 MOD 29000) DAY, 'M',
       CONCAT('91', LPAD(seq, 7, '0')), CONCAT('6', LPAD(seq, 8, '0')), 'MAJADAHONDA', 'S'
FROM seq_1_to_10000;

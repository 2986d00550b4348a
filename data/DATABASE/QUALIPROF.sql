-- Example crease standards of the shipped database (table "CREASING"). The build turns this
-- text into DATABASE/QUALIPROF.abs beside the program. Lengths in mm, cavity in mm^2.
-- Columns: "Standard ID", "Material", "Tool", "Caliper", "Compressed",
--          "Depth", "D_Ptol", "D_Mtol", "Width", "W_Ptol", "W_Mtol",
--          "Width2", "W2_Ptol", "W2_Mtol", "Symmetry", "S_tol", "Cavity", "C_tol"
INSERT INTO "CREASING" VALUES ('GD2 300 g/m2', 'Folding boxboard GD2, 300 g/m2', 0.71, 0.45, 0.32,
  0.40, 0.08, 0.08, 2.50, 0.40, 0.40, 1.20, 0.30, 0.30, 0.00, 0.15, 0.45, 0.15);
INSERT INTO "CREASING" VALUES ('GC1 350 g/m2', 'Folding boxboard GC1, 350 g/m2', 0.71, 0.52, 0.38,
  0.45, 0.08, 0.08, 2.80, 0.40, 0.40, 1.40, 0.30, 0.30, 0.00, 0.15, 0.60, 0.20);
INSERT INTO "CREASING" VALUES ('SBS 0.40 mm', 'Solid bleached board', 0.71, 0.40, 0.28,
  0.35, 0.07, 0.07, 2.20, 0.35, 0.35, 1.00, 0.25, 0.25, 0.00, 0.12, 0.35, 0.12);
INSERT INTO "CREASING" VALUES ('WLC 450 g/m2', 'White lined chipboard GT2, 450 g/m2', 1.05, 0.65, 0.45,
  0.55, 0.10, 0.10, 3.20, 0.50, 0.50, 1.60, 0.35, 0.35, 0.00, 0.20, 0.80, 0.25);

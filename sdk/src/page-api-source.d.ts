// Made by the package build: the shell's own page API scripts, as one text,
// for the in-memory desktop of ./testing.
export declare const pageApiSource: string;

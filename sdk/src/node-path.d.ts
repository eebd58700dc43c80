// The little of Node's path module the testing kit uses, so that compiling
// the package needs no Node type package.
declare module "node:path" {
  interface PathOperations {
    join(...paths: string[]): string;
    resolve(...paths: string[]): string;
    normalize(path: string): string;
    dirname(path: string): string;
    extname(path: string): string;
    basename(path: string, ext?: string): string;
    isAbsolute(path: string): boolean;
  }
  export const posix: PathOperations;
}

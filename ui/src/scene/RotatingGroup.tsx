import { useRef, type ReactNode } from 'react';
import type { Group } from 'three';
import { useTurning } from './useTurning';

export interface RotatingGroupProps {
  omega: number;
  resetOn?: unknown;
  children?: ReactNode;
}

/** Turns its children about z at `omega` on the scene clock; a new `resetOn` starts at 0 again. */
export function RotatingGroup({ omega, resetOn, children }: RotatingGroupProps) {
  const ref = useRef<Group>(null);
  useTurning(ref, omega, resetOn);
  return <group ref={ref}>{children}</group>;
}
